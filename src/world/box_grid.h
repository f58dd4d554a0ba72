// A grid that narrows down which of many rectangles may hold a point. Each
// rectangle is listed in every cell it covers, and a point looks only at the
// list of its own cell; a point outside the grid looks at every rectangle.
// Rectangles are numbered 0, 1, 2... in the order they are added, and each
// list keeps that order, so a loop over the candidates meets them in the order
// a loop over all of them would. The grid is a search aid rebuilt whenever the
// rectangles have moved, never part of the world.
#pragma once

#include <cmath>
#include <cstdint>

template <int Capacity> struct BoxGrid {
    static constexpr int columns = 20, rows = 10;
    static constexpr double cellSize = 64;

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

    // Adds the rectangle of the points x1 <= x <= x2, y1 <= y <= y2. One with
    // an unknown (NaN) side may hold any point: it goes into every cell.
    void add(double x1, double y1, double x2, double y2) {
        if (count == Capacity) return;
        bool unknown = std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2);
        int c1 = unknown ? 0 : cell(x1, left, columns),
            c2 = unknown ? columns - 1 : cell(x2, left, columns);
        int r1 = unknown ? 0 : cell(y1, top, rows), r2 = unknown ? rows - 1 : cell(y2, top, rows);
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
        double cx = std::floor((x - left) / cellSize), cy = std::floor((y - top) / cellSize);
        if (!(cx >= 0 && cx < columns && cy >= 0 && cy < rows)) {
            for (int n = 0; n < count; n++) found(n);
            return;
        }
        int at = static_cast<int>(cy) * columns + static_cast<int>(cx);
        for (int i = 0; i < listed[at]; i++) found(lists[at][i]);
    }

  private:
    // The cell of a coordinate, clamped to the grid: rounding keeps the order
    // of coordinates, so a point inside a rectangle lies in one of its cells.
    static int cell(double v, double origin, int cells) {
        double c = std::floor((v - origin) / cellSize);
        if (!(c > 0)) return 0;
        if (c > cells - 1) return cells - 1;
        return static_cast<int>(c);
    }
};
