// Points and rectangles in cell coordinates; a rectangle's corner B is exclusive.
#pragma once

#include <algorithm>

// Coordinate arithmetic for placing and clipping rectangles of cells. The rectangle operations
// change the object in place and return it, so calls chain. Corners are not reordered or checked,
// so a rectangle can end up with A past B; Empty tells this, and Width or Height is then negative.
struct TPoint {
    int X = 0;
    int Y = 0;

    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
    constexpr TPoint operator+(const TPoint& o) const { return {X + o.X, Y + o.Y}; }
    constexpr TPoint operator-(const TPoint& o) const { return {X - o.X, Y - o.Y}; }
    constexpr TPoint& operator+=(const TPoint& o) {
        X += o.X;
        Y += o.Y;
        return *this;
    }
    constexpr TPoint& operator-=(const TPoint& o) {
        X -= o.X;
        Y -= o.Y;
        return *this;
    }
};

struct TRect {
    TPoint A;
    TPoint B;

    constexpr TRect() = default;
    constexpr TRect(int ax, int ay, int bx, int by) : A{ax, ay}, B{bx, by} {}
    constexpr TRect(TPoint a, TPoint b) : A(a), B(b) {}

    friend constexpr bool operator==(const TRect&, const TRect&) = default;

    constexpr TRect& Move(int dx, int dy) {
        A.X += dx;
        A.Y += dy;
        B.X += dx;
        B.Y += dy;
        return *this;
    }
    // Grow and Union, like the rest of a rectangle's algebra, are kept whole for views to use,
    // though the program's own need neither.
    constexpr TRect& Grow(int dx, int dy) {
        A.X -= dx;
        A.Y -= dy;
        B.X += dx;
        B.Y += dy;
        return *this;
    }
    // Keeps only the part shared with r.
    constexpr TRect& Intersect(const TRect& r) {
        // Without overlap A passes B: X ranges 0 to 5 and 8 to 10 leave A.X 8 and B.X 5, which
        // Empty reports.
        A.X = std::max(A.X, r.A.X);
        A.Y = std::max(A.Y, r.A.Y);
        B.X = std::min(B.X, r.B.X);
        B.Y = std::min(B.Y, r.B.Y);
        return *this;
    }
    // Grows to the smallest rectangle holding both.
    constexpr TRect& Union(const TRect& r) {
        // An empty r still counts: its corners pull the bounds out like those of any other.
        A.X = std::min(A.X, r.A.X);
        A.Y = std::min(A.Y, r.A.Y);
        B.X = std::max(B.X, r.B.X);
        B.Y = std::max(B.Y, r.B.Y);
        return *this;
    }
    constexpr bool Contains(const TPoint& p) const {
        return p.X >= A.X && p.X < B.X && p.Y >= A.Y && p.Y < B.Y;
    }
    constexpr bool Empty() const { return A.X >= B.X || A.Y >= B.Y; }
    constexpr int Width() const { return B.X - A.X; }
    constexpr int Height() const { return B.Y - A.Y; }
};
