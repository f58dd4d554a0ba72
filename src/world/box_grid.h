// Grids that narrow down which of many rectangles may hold a point. Each
// rectangle is listed in every cell it covers, and a point looks only at the
// list of its own cell. Rectangles are numbered 0, 1, 2... in the order they
// are added, and each list keeps that order, so a loop over the candidates
// meets them in the order a loop over all of them would. A grid is a search aid
// rebuilt whenever the rectangles have moved, never part of the world.
#pragma once

#include <cmath>
#include <cstdint>

namespace GridCells {

constexpr double cellSize = 64;

// Where a coordinate lies, in cells from origin (dividing by 64 is exact).
// Rounding keeps the order of coordinates, so a point inside a rectangle lies
// in one of its cells.
inline double cells(double v, double origin) {
    return (v - origin) / cellSize;
}

// The cell of a coordinate, clamped to 0 to count - 1.
inline int clamped(double v, double origin, int count) {
    double c = cells(v, origin);
    if (!(c >= 1)) return 0;
    if (c >= count) return count - 1;
    return static_cast<int>(c);
}

} // namespace GridCells

// A grid of 20 x 10 cells of 64 pixels from a corner: around the screen.
template <int Capacity> struct BoxGrid {
    static constexpr int columns = 20, rows = 10;
    static constexpr double cellSize = GridCells::cellSize;

    double left, top; // the grid's corner
    int count;        // rectangles added
    int listed[columns * rows];
    uint16_t lists[columns * rows][Capacity];

    // Empties the grid and puts its corner at (x, y).
    void clear(double x, double y) {
        left = x;
        top = y;
        count = 0;
        for (int& n : listed) n = 0;
    }

    // Whether the point lies on the grid; a point outside it may lie in any rectangle.
    bool holds(double x, double y) const {
        double cx = GridCells::cells(x, left), cy = GridCells::cells(y, top);
        return cx >= 0 && cx < columns && cy >= 0 && cy < rows;
    }

    // Whether the rectangle x1 <= x <= x2, y1 <= y <= y2 may hold a point that
    // the grid holds (one with an unknown side may).
    bool reaches(double x1, double y1, double x2, double y2) const {
        using GridCells::cells;
        return !(cells(x1, left) >= columns || cells(x2, left) < 0 || cells(y1, top) >= rows ||
                 cells(y2, top) < 0);
    }

    // Adds that rectangle. One with an unknown (NaN) side may hold any point: it
    // goes into every cell.
    void add(double x1, double y1, double x2, double y2) {
        if (count == Capacity) return;
        using GridCells::clamped;
        bool unknown = std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2);
        int c1 = unknown ? 0 : clamped(x1, left, columns),
            c2 = unknown ? columns - 1 : clamped(x2, left, columns);
        int r1 = unknown ? 0 : clamped(y1, top, rows),
            r2 = unknown ? rows - 1 : clamped(y2, top, rows);
        for (int r = r1; r <= r2; r++)
            for (int c = c1; c <= c2; c++) {
                int at = r * columns + c;
                lists[at][listed[at]++] = static_cast<uint16_t>(count);
            }
        count++;
    }

    // Calls found(n) for every rectangle n that may hold (x, y), in the order added;
    // every rectangle that holds it is among them.
    template <class Found> void forEachCandidate(double x, double y, Found found) const {
        double cx = GridCells::cells(x, left), cy = GridCells::cells(y, top);
        if (!(cx >= 0 && cx < columns && cy >= 0 && cy < rows)) {
            for (int n = 0; n < count; n++) found(n);
            return;
        }
        int at = static_cast<int>(cy) * columns + static_cast<int>(cx);
        for (int i = 0; i < listed[at]; i++) found(lists[at][i]);
    }
};

// Columns of 64 pixels along x that wrap round, so that a few of them cover a
// whole level: column k holds what lies in x from 64 k to 64 k + 63, from
// 64 (k + Columns) to ..., and so on. Only x narrows the search; positions are
// whole pixels.
template <int Capacity, int Columns = 64> struct ColumnGrid {
    static_assert((Columns & (Columns - 1)) == 0, "a column is a cell's low bits");
    int count; // rectangles added
    int listed[Columns];
    uint16_t lists[Columns][Capacity];

    void clear() {
        count = 0;
        for (int& n : listed) n = 0;
    }

    // Adds the rectangle whose x runs from x1 to x2, both included; one wider
    // than the columns goes into every column, one with x2 < x1 into none.
    void add(int64_t x1, int64_t x2) {
        if (count == Capacity) return;
        int64_t from = x1 >> 6, to = x2 >> 6; // the cells, rounded down
        if (to - from >= Columns - 1) from = 0, to = Columns - 1;
        for (int64_t c = from; c <= to; c++) {
            int at = static_cast<int>(c & (Columns - 1));
            lists[at][listed[at]++] = static_cast<uint16_t>(count);
        }
        count++;
    }

    // Calls found(n) for every rectangle n that may hold a point at x, in the
    // order added; every rectangle that holds it is among them.
    template <class Found> void forEachCandidate(int64_t x, Found found) const {
        int at = static_cast<int>((x >> 6) & (Columns - 1));
        for (int i = 0; i < listed[at]; i++) found(lists[at][i]);
    }
};
