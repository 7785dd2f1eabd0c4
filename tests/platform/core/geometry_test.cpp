/*
 * Checks the arithmetic of rectangles and points. A rectangle is given as left, top, right and
 * bottom, the last two exclusive, so its size is a plain difference and rectangles that only touch
 * share no cells. An intersection of rectangles that lie apart is left with its sides crossed, and
 * Empty is what recognises it.
 */
#include "platform/core/geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(GeometryTest, IntersectAndUnion) {
    const struct {
        const char* Name;
        TRect A, B, Intersection, UnionOf;
    } cases[] = {
        {"overlapping", {0, 0, 10, 5}, {5, 2, 20, 8}, {5, 2, 10, 5}, {0, 0, 20, 8}},
        {"one inside the other", {0, 0, 80, 25}, {10, 5, 20, 6}, {10, 5, 20, 6}, {0, 0, 80, 25}},
        {"touching edges share nothing",
         {0, 0, 10, 5},
         {10, 0, 20, 5},
         {10, 0, 10, 5},
         {0, 0, 20, 5}},
        {"apart", {0, 0, 2, 2}, {5, 5, 7, 7}, {5, 5, 2, 2}, {0, 0, 7, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Intersect and Union change the rectangle they are called on, so each works on its own
        // copy of A.
        TRect i = c.A;
        i.Intersect(c.B);
        EXPECT_EQ(i, c.Intersection);
        TRect u = c.A;
        u.Union(c.B);
        EXPECT_EQ(u, c.UnionOf);
    }
}

TEST(GeometryTest, EmptyWhenEitherSideHasNoCells) {
    EXPECT_FALSE(TRect(0, 0, 1, 1).Empty());
    EXPECT_TRUE(TRect(0, 0, 0, 1).Empty());
    EXPECT_TRUE(TRect(0, 0, 1, 0).Empty());
    // The right side lies left of the left one, as after an intersection of rectangles apart.
    EXPECT_TRUE(TRect(5, 5, 2, 9).Empty());
    TRect apart(0, 0, 2, 2);
    EXPECT_TRUE(apart.Intersect(TRect(5, 5, 7, 7)).Empty());
}

TEST(GeometryTest, ContainsExcludesTheLowerRightCorner) {
    const TRect r(2, 3, 5, 6);
    EXPECT_TRUE(r.Contains({2, 3}));
    EXPECT_TRUE(r.Contains({4, 5}));
    EXPECT_FALSE(r.Contains({5, 5}));
    EXPECT_FALSE(r.Contains({4, 6}));
    EXPECT_FALSE(r.Contains({1, 3}));
    EXPECT_FALSE(TRect(0, 0, 0, 0).Contains({0, 0}));
}

TEST(GeometryTest, MoveAndGrowKeepOrChangeTheSize) {
    TRect r(1, 2, 11, 7);
    r.Move(3, -2);
    EXPECT_EQ(r, TRect(4, 0, 14, 5));
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 5);
    // Grow moves both opposite sides, so the size changes by twice the amount: width 10 becomes 8
    // here, then 12 after Grow(2, 0).
    r.Grow(-1, -1);
    EXPECT_EQ(r, TRect(5, 1, 13, 4));
    r.Grow(2, 0);
    EXPECT_EQ(r.Width(), 12);
    const TPoint p{3, 4};
    const TPoint q{1, -1};
    EXPECT_EQ(p + q, (TPoint{4, 3}));
    EXPECT_EQ(p - q, (TPoint{2, 5}));
}

}  // namespace
