/*
 * Fixes the geometry rules of Rect: negative sizes, the null rectangle, containment, union,
 * intersection and insets. A flipped rectangle must act like its standardised form in each
 * operation tried here. Null is a state of its own, distinct from a rectangle of zero size, and
 * the expected values depend on that difference throughout. Tables hold the cases, and PrintTo
 * makes their rectangles readable in failure messages.
 */
#include "Support/Rect.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quillora {
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Rect. It prints the stored origin and size, which leaves a flipped rectangle visible as such.
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
} // namespace quillora

using namespace quillora;

TEST(Rect, StandardisationAndEdges)
{
    // The negative size reaches back from the origin: x runs from 10 - 4 = 6 to 10 and y from 10 -
    // 6 = 4 to 10, which puts the centre at (8, 7).
    const Rect flipped(10, 10, -4, -6);
    EXPECT_EQ(flipped.standardized(), Rect(6, 4, 4, 6));
    EXPECT_EQ(flipped.minX(), 6);
    EXPECT_EQ(flipped.maxX(), 10);
    EXPECT_EQ(flipped.minY(), 4);
    EXPECT_EQ(flipped.maxY(), 10);
    EXPECT_EQ(flipped.width(), 4);
    EXPECT_EQ(flipped.center(), Point(8, 7));
    EXPECT_EQ(flipped.toQt(), QRectF(6, 4, 4, 6));
    EXPECT_EQ(Rect::fromPoints({5, 1}, {2, 7}), Rect(2, 1, 3, 6));
    EXPECT_EQ(Rect(1, 2, 3, 4).standardized(), Rect(1, 2, 3, 4));
    // Exact comparison: no fuzz as in QRectF.
    EXPECT_NE(Rect(0, 0, 0.1 + 0.2, 1), Rect(0, 0, 0.3, 1));
}

TEST(Rect, NullAndEmpty)
{
    const Rect null = Rect::null();
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.isEmpty());
    // A default rectangle is empty but not null. Null implies empty, never the other way round.
    EXPECT_FALSE(Rect().isNull());
    EXPECT_TRUE(Rect().isEmpty());
    EXPECT_TRUE(Rect(0, 0, 5, 0).isEmpty());
    EXPECT_FALSE(Rect(0, 0, 5, 1).isEmpty());
    // Emptiness is judged after standardising: -5 by -1 covers an area of 5 by 1.
    EXPECT_FALSE(Rect(0, 0, -5, -1).isEmpty());
    EXPECT_TRUE(null.offsetBy(3, 4).isNull());
    // Negative insets enlarge an ordinary rectangle, but null has nothing to grow from and must
    // stay null.
    EXPECT_TRUE(null.insetBy(-3, -4).isNull());
    EXPECT_TRUE(null.scaled(2).isNull());
    EXPECT_FALSE(null.contains(Point(0, 0)));
}

TEST(Rect, ContainsIsHalfOpen)
{
    struct Case {
        Rect rect;
        Point point;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 0}, true},
        {{0, 0, 10, 10}, {9.999, 9.999}, true},
        {{0, 0, 10, 10}, {10, 5}, false},
        {{0, 0, 10, 10}, {5, 10}, false},
        {{0, 0, 10, 10}, {-0.001, 5}, false},
        {{10, 10, -10, -10}, {0, 0}, true}, // standardised first
        {{10, 10, -10, -10}, {10, 10}, false},
        {{5, 5, 0, 0}, {5, 5}, false}, // nothing is inside a rectangle without area
        {{5, 5, 0, 3}, {5, 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rect));
        EXPECT_EQ(c.rect.contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
    // Containment of a rectangle includes the far edges, unlike containment of a point: the
    // zero-size rectangle at (10, 10) is inside, while the point (10, 10) is not.
    EXPECT_TRUE(Rect(0, 0, 10, 10).contains(Rect(0, 0, 10, 10)));
    EXPECT_TRUE(Rect(0, 0, 10, 10).contains(Rect(10, 10, 0, 0)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).contains(Rect(5, 5, 6, 1)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).contains(Rect::null()));
}

TEST(Rect, UnionAndIntersectionKeepZeroSizeRectangles)
{
    struct Case {
        const char* name;
        Rect a, b, united, intersected;
    };
    const Rect null = Rect::null();
    // A zero-size rectangle still has a position, so it stretches a union: the one at (20, 30)
    // extends it to 20 by 30. Null has none, so it leaves the other operand as the union and makes
    // the intersection null.
    const Case cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}, {5, 5, 5, 5}},
        {"touching edges give a line", {0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 15, 10}, {10, 0, 0, 5}},
        {"touching corners give a point", {0, 0, 10, 10}, {10, 10, 5, 5}, {0, 0, 15, 15}, {10, 10, 0, 0}},
        {"zero-size rectangle inside", {0, 0, 10, 10}, {3, 4, 0, 0}, {0, 0, 10, 10}, {3, 4, 0, 0}},
        {"zero-size rectangle outside", {0, 0, 10, 10}, {20, 30, 0, 0}, {0, 0, 20, 30}, null},
        {"disjoint", {0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 16, 10}, null},
        {"negative sizes", {10, 10, -10, -10}, {15, 15, -10, -10}, {0, 0, 15, 15}, {5, 5, 5, 5}},
        {"with null", {1, 2, 3, 4}, null, {1, 2, 3, 4}, null},
        {"null with flipped", null, {4, 6, -3, -4}, {1, 2, 3, 4}, null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both orders are checked because union and intersection must not depend on which operand
        // is flipped, null or of zero size.
        EXPECT_EQ(c.a.united(c.b), c.united);
        EXPECT_EQ(c.b.united(c.a), c.united);
        EXPECT_EQ(c.a.intersected(c.b), c.intersected);
        EXPECT_EQ(c.b.intersected(c.a), c.intersected);
    }
    EXPECT_TRUE(null.united(null).isNull());
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersects(Rect(9, 9, 5, 5)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersects(Rect(11, 0, 5, 5)));
}

TEST(Rect, InsetOffsetAndScale)
{
    struct Case {
        Rect rect;
        double dx, dy;
        Rect expected;
    };
    const Rect null = Rect::null();
    // An inset is taken from both sides, so 2 and 3 turn 10 by 10 into 6 by 4. Null results only
    // when a side would become negative: 5.5 leaves 10 - 11 = -1, while 5 leaves exactly 0.
    const Case insets[] = {
        {{0, 0, 10, 10}, 2, 3, {2, 3, 6, 4}},
        {{0, 0, 10, 10}, 5, 5, {5, 5, 0, 0}}, // exactly used up: a point, not null
        {{0, 0, 10, 10}, 6, 0, null},
        {{0, 0, 10, 10}, 0, 5.5, null},
        {{0, 0, 10, 10}, -2, -1, {-2, -1, 14, 12}},
        {{10, 10, -10, -10}, 1, 1, {1, 1, 8, 8}},
    };
    for (const Case& c : insets) {
        SCOPED_TRACE(::testing::PrintToString(c.rect));
        EXPECT_EQ(c.rect.insetBy(c.dx, c.dy), c.expected) << c.dx << ", " << c.dy;
    }
    EXPECT_EQ(Rect(1, 2, 3, 4).offsetBy(-1, 10), Rect(0, 12, 3, 4));
    EXPECT_EQ(Rect(1, 2, 3, 4).scaled(2), Rect(2, 4, 6, 8));
    EXPECT_EQ(Rect::fromQt(QRectF(1, 2, 3, 4)), Rect(1, 2, 3, 4));
}
