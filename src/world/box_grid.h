// Grids that narrow down which of many rectangles may hold a point. Each
// rectangle is listed in every cell it covers, and a point looks only at the
// list of its own cell. Rectangles are numbered 0, 1, 2... in the order they
// are added, and each list keeps that order, so a loop over the candidates
// meets them in the order a loop over all of them would. A grid is a search aid
// rebuilt whenever the rectangles have moved, never part of the world.
#pragma once

#include <cmath>
#include <cstdint>

// A grid of 40 x 20 cells of 32 pixels from a corner: around the screen. The
// rectangles are added first; finish() then lists each in its cells, all the
// lists in one array. Until then, or when the rectangles would cover more
// cells than the array holds, every point looks at every rectangle.
template <int Capacity> struct BoxGrid {
    static constexpr int columns = 40, rows = 20, cellCount = columns * rows;
    static constexpr double cellSize = 32;
    // Room for each rectangle in 32 cells, a rectangle of 5 x 5 cells or so
    // clear of cell edges each.
    static constexpr int entryCapacity = 32 * Capacity;

    struct Cells {
        int16_t column1, column2, row1, row2;
    };

    double left, top; // the grid's corner
    int count;        // rectangles added
    long entryCount;  // cells covered, counted with repeats
    bool listed;      // finish() has listed them
    Cells covered[Capacity];
    int first[cellCount + 1]; // cell k's list: entries[first[k]] to entries[first[k + 1] - 1]
    uint16_t entries[entryCapacity];

    // Where a coordinate lies, in cells from origin (dividing by 32 is exact).
    static double cells(double v, double origin) { return (v - origin) / cellSize; }
    // The cell of a coordinate, clamped to 0 to n - 1.
    static int clamped(double v, double origin, int n) {
        double c = cells(v, origin);
        if (!(c >= 1)) return 0;
        if (c >= n) return n - 1;
        return static_cast<int>(c);
    }

    // Empties the grid and puts its corner at (x, y).
    void clear(double x, double y) {
        left = x;
        top = y;
        count = 0;
        entryCount = 0;
        listed = false;
    }

    // Whether the point lies on the grid; a point outside it may lie in any rectangle.
    bool holds(double x, double y) const {
        double cx = cells(x, left), cy = cells(y, top);
        return cx >= 0 && cx < columns && cy >= 0 && cy < rows;
    }

    // Whether the rectangle x1 <= x <= x2, y1 <= y <= y2 may hold a point that
    // the grid holds (one with an unknown side may).
    bool reaches(double x1, double y1, double x2, double y2) const {
        return !(cells(x1, left) >= columns || cells(x2, left) < 0 || cells(y1, top) >= rows ||
                 cells(y2, top) < 0);
    }

    // Adds that rectangle. One with an unknown (NaN) side may hold any point: it
    // goes into every cell.
    void add(double x1, double y1, double x2, double y2) {
        if (count == Capacity) return;
        bool unknown = std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2);
        int c1 = unknown ? 0 : clamped(x1, left, columns),
            c2 = unknown ? columns - 1 : clamped(x2, left, columns);
        int r1 = unknown ? 0 : clamped(y1, top, rows),
            r2 = unknown ? rows - 1 : clamped(y2, top, rows);
        covered[count++] = {static_cast<int16_t>(c1), static_cast<int16_t>(c2),
                            static_cast<int16_t>(r1), static_cast<int16_t>(r2)};
        if (c1 <= c2 && r1 <= r2) entryCount += long{c2 - c1 + 1} * (r2 - r1 + 1);
        listed = false;
    }

    // Lists the rectangles added, each in every cell it covers, in the order added.
    void finish() {
        if (entryCount > entryCapacity) return;
        for (int& f : first) f = 0;
        forEachCell([&](int, int at) { first[at + 1]++; });
        for (int k = 0; k < cellCount; k++) first[k + 1] += first[k];
        int next[cellCount];
        for (int k = 0; k < cellCount; k++) next[k] = first[k];
        forEachCell([&](int n, int at) { entries[next[at]++] = static_cast<uint16_t>(n); });
        listed = true;
    }

    // Calls found(n) for every rectangle n that may hold (x, y), in the order added;
    // every rectangle that holds it is among them.
    template <class Found> void forEachCandidate(double x, double y, Found found) const {
        if (!listed || !holds(x, y)) {
            for (int n = 0; n < count; n++) found(n);
            return;
        }
        int at = static_cast<int>(cells(y, top)) * columns + static_cast<int>(cells(x, left));
        for (int i = first[at]; i < first[at + 1]; i++) found(entries[i]);
    }

  private:
    // Calls visit(n, cell) for every cell of every rectangle, in the order added.
    template <class Visit> void forEachCell(Visit visit) const {
        for (int n = 0; n < count; n++) {
            const Cells& c = covered[n];
            for (int r = c.row1; r <= c.row2; r++)
                for (int k = c.column1; k <= c.column2; k++) visit(n, r * columns + k);
        }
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
