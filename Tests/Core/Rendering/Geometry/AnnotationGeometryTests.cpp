/*
 * Checks the geometry of annotation items by numbers alone: bounding boxes, hit tests, resize
 * handles, resizing and moving. Each test builds its items, mostly through itemOf, calls one
 * geometry method and compares the answer with values worked out by hand or from font metrics.
 * Resizing and moving return new items, so the tests read the changed shape back out of the
 * result, often through payload, and also check what must stay the same. The tests share only
 * constant defaults and can run in any order.
 */
#include "Localization/Fonts.h"
#include "Localization/L10n.h"
#include "Models/AnnotationItem.h"
#include "Models/AnnotationMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillora;

namespace {

// Wraps a bare kind in a style where only line width and fill are chosen; the other style fields
// keep their defaults. The kind is taken by value and moved on, so the temporaries in the tables
// below are not copied a second time here.
AnnotationItem itemOf(AnnotationKind kind, double lineWidth = 4, bool filled = false)
{
    AnnotationStyle style;
    style.lineWidth = lineWidth;
    style.filled = filled;
    return AnnotationItem(std::move(kind), style);
}

// With these options a pin badge is 30 points across. The pin rows below build on that: 30 plus 4
// on each side gives their 38-point boxes.
const NumberingOptions kDefaults;

// Reads the concrete shape out of an item. A wrong kind is recorded as a failure but does not stop
// the test, because the fatal gtest assertions cannot be used in a function that returns a value;
// the static fallback then gives the caller something valid to read. The reference points into the
// item, so the item must outlive it. A temporary item is fine within a single EXPECT_EQ.
template <typename T>
const T& payload(const AnnotationItem& item)
{
    const T* value = item.kind.as<T>();
    EXPECT_NE(value, nullptr);
    static const T fallback{};
    return value ? *value : fallback;
}

} // namespace

// A bounding box covers the painted extent, so it grows with the stroke by an amount that differs
// per kind. Boxes are compared exactly, which works because the inputs lead to whole numbers.
TEST(BoundingBoxTest, PerKind)
{
    struct Row {
        const char* name;
        AnnotationItem item;
        Rect box;
    };
    // The first arrow spans x 10 to 50 and y -20 to 30 once its control point is counted, and an
    // outset of 12 gives (-2, -32, 64, 74). The rectangle with negative size really spans (40, 20)
    // to (100, 50), then grows by its line width of 3. The pin's anchor at (200, 150) reaches 6
    // further, so that box runs from 81 to 206 and from 81 to 156.
    const Row rows[] = {
        {"arrow uses the control point itself", itemOf(AnnotationKind::Arrow{{10, 10}, {50, 30}, Point(30, -20)}, 4),
         Rect(-2, -32, 64, 74)},
        {"thick arrow", itemOf(AnnotationKind::Arrow{{0, 0}, {10, 0}, std::nullopt}, 10), Rect(-20, -20, 50, 40)},
        {"rectangle standardised and outset", itemOf(AnnotationKind::Rectangle{{100, 50, -60, -30}, 4}, 3),
         Rect(37, 17, 66, 36)},
        {"ellipse", itemOf(AnnotationKind::Ellipse{{0, 0, 10, 10}}, 2), Rect(-2, -2, 14, 14)},
        {"line", itemOf(AnnotationKind::Line{{0, 0}, {20, 10}}, 2), Rect(-8, -8, 36, 26)},
        {"empty freehand", itemOf(AnnotationKind::Freehand{{}, false}), Rect(0, 0, 0, 0)},
        {"pen", itemOf(AnnotationKind::Freehand{{{0, 0}, {10, 10}}, false}, 4), Rect(-6, -6, 22, 22)},
        {"highlighter", itemOf(AnnotationKind::Freehand{{{0, 0}, {10, 10}}, true}, 5), Rect(-11, -11, 32, 32)},
        {"redact", itemOf(AnnotationKind::Redact{{10, 10, -5, 5}, RedactMode::blur}), Rect(5, 10, 5, 5)},
        {"magnifier ignores the source offset", itemOf(AnnotationKind::Magnifier{{50, 50}, 20, 2, Point(100, 100)}),
         Rect(30, 30, 40, 40)},
        {"pin without anchor", itemOf(AnnotationKind::NumberedPin{{100, 100}, std::nullopt, ""}), Rect(81, 81, 38, 38)},
        {"pin with anchor", itemOf(AnnotationKind::NumberedPin{{100, 100}, Point(200, 150), ""}),
         Rect(81, 81, 125, 75)},
    };
    // Non-fatal checks let all rows run, and the streamed name tells which one failed.
    for (const Row& row : rows)
        EXPECT_EQ(row.item.boundingBox(kDefaults), row.box) << row.name;

    NumberingOptions small;
    // The small badge is 24 points across: 24 + 2 × 4 = 32.
    small.badgeSize = PinBadgeSize::small;
    EXPECT_EQ(itemOf(AnnotationKind::NumberedPin{{0, 0}, std::nullopt, ""}).boundingBox(small), Rect(-16, -16, 32, 32));
    NumberingOptions custom;
    // A custom diameter is capped. Of the 88-point box 8 belong to the outset, which leaves a
    // badge of 80 for the requested 200.
    custom.customBadgeDiameter = 200;
    EXPECT_EQ(itemOf(AnnotationKind::NumberedPin{{0, 0}, std::nullopt, ""}).boundingBox(custom),
              Rect(-44, -44, 88, 88));
}

// Expected sizes come from font metrics instead of fixed numbers, since they change with the fonts
// installed on the machine.
TEST(BoundingBoxTest, TextIsMeasuredWithTheDrawingFont)
{
    AnnotationStyle style;
    style.fontSize = 20;
    style.hasBackground = true;
    const AnnotationItem text(AnnotationKind::Text{{10, 20}, "Hello there, world\nsecond"}, style);
    // Must be the same size and weight the item itself measures with, otherwise the sums below no
    // longer match.
    const QFont font = Fonts::make(20, FontWeight::semibold);
    const QFontMetricsF metrics = Fonts::metrics(font);
    const Rect box = text.boundingBox(kDefaults);
    // A background adds 8 points of padding on each side, so the text's own origin (10, 20) moves
    // to (2, 12) and both dimensions grow by 16.
    EXPECT_EQ(box.origin, Point(2, 12));
    EXPECT_DOUBLE_EQ(box.size.width, metrics.horizontalAdvance("Hello there, world") + 16);
    // Two lines take one line spacing plus the height of the last line, not two spacings. The
    // width follows the longer first line.
    EXPECT_DOUBLE_EQ(box.size.height, metrics.lineSpacing() + metrics.height() + 16);

    // An empty text measures the placeholder and never shrinks below 40 × 24.
    style.fontSize = 4;
    // Without a background the padding is 2, which puts the origin at (-2, -2). Font size 4 makes
    // the measured placeholder small enough for the minimum to decide the size.
    style.hasBackground = false;
    const AnnotationItem empty(AnnotationKind::Text{{0, 0}, ""}, style);
    const AnnotationItem placeholder(AnnotationKind::Text{{0, 0}, L10n::resolve(L10nKey::canvasTextDefaultFallback)},
                                     style);
    EXPECT_EQ(empty.boundingBox(kDefaults), placeholder.boundingBox(kDefaults));
    EXPECT_EQ(empty.boundingBox(kDefaults), Rect(-2, -2, 40, 24));
}

// Rows come mostly in pairs, one point just inside a limit and one just outside, so that a small
// shift of the limit in either direction fails a row.
TEST(HitTestTest, Shapes)
{
    struct Row {
        const char* name;
        AnnotationItem item;
        Point point;
        double tolerance;
        bool hit;
    };
    // An unfilled rectangle is hit only in a band around its outline, a filled one over its whole
    // area. The tiny one is unfilled too, but at tolerance 10 it is narrower than 20, so the bands
    // from opposite sides meet and its centre counts.
    const AnnotationItem outline = itemOf(AnnotationKind::Rectangle{{0, 0, 100, 60}, 0});
    const AnnotationItem filled = itemOf(AnnotationKind::Rectangle{{0, 0, 100, 60}, 0}, 4, true);
    const AnnotationItem tiny = itemOf(AnnotationKind::Rectangle{{0, 0, 15, 15}, 0});
    // Ellipses are judged by distance from the centre as a share of the half-axes, where 1 is the
    // ring itself. At 0.83 a point is 0.17 short of the ring and passes the floor of 0.18; at 0.81
    // it is 0.19 short and fails.
    const AnnotationItem ring = itemOf(AnnotationKind::Ellipse{{0, 0, 100, 50}});
    // The centre lies at x = 0.5. With a half-width of 1 the point at x = 1.4 comes out at 0.9,
    // close to the ring; the true half-width of 0.5 would give 1.8.
    const AnnotationItem sliver = itemOf(AnnotationKind::Ellipse{{0, 0, 1, 100}});
    // The magnifier and the redaction take only half the tolerance: radius 20 with tolerance 10
    // reaches 25, and a box starting at 0 with tolerance 5 reaches -2.5. The same 2.5 on the far
    // side gives 12.5, which is already outside, because a box contains its near edges but not its
    // far ones.
    const Row rows[] = {
        {"outline centre", outline, {50, 30}, 10, false},
        {"outline 5 inside the left edge", outline, {5, 30}, 10, true},
        {"outline just outside the band", outline, {-10.5, 30}, 10, false},
        {"filled centre", filled, {50, 30}, 10, true},
        {"rectangle no more than 2t wide", tiny, {7.5, 7.5}, 10, true},
        {"ellipse on its ring", ring, {100, 25}, 2, true},
        {"ellipse centre", ring, {50, 25}, 2, false},
        {"ellipse corner of its box", ring, {1, 1}, 2, false},
        {"ring tolerance floor of 0.18", ring, {50, 25 + 25 * 0.83}, 0, true},
        {"inside the floor", ring, {50, 25 + 25 * 0.81}, 0, false},
        {"sliver ellipse uses a half-width of 1", sliver, {1.4, 50}, 0.5, true},
        {"degenerate line", itemOf(AnnotationKind::Line{{5, 5}, {5, 5}}, 2), {5, 11}, 3, true},
        {"degenerate line beyond", itemOf(AnnotationKind::Line{{5, 5}, {5, 5}}, 2), {5, 11.5}, 3, false},
        {"straight arrow", itemOf(AnnotationKind::Arrow{{0, 0}, {100, 0}, std::nullopt}, 4), {50, 10}, 2, true},
        {"straight arrow missed",
         itemOf(AnnotationKind::Arrow{{0, 0}, {100, 0}, std::nullopt}, 4),
         {50, 10.5},
         2,
         false},
        {"magnifier rim", itemOf(AnnotationKind::Magnifier{{0, 0}, 20, 2, std::nullopt}), {25, 0}, 10, true},
        {"magnifier beyond", itemOf(AnnotationKind::Magnifier{{0, 0}, 20, 2, std::nullopt}), {25.5, 0}, 10, false},
        {"redact by its box", itemOf(AnnotationKind::Redact{{0, 0, 10, 10}, RedactMode::solid}), {-2.5, 5}, 5, true},
        {"redact box far edge is open",
         itemOf(AnnotationKind::Redact{{0, 0, 10, 10}, RedactMode::solid}),
         {12.5, 5},
         5,
         false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.item.hitTest(row.point, row.tolerance, kDefaults), row.hit) << row.name;
}

// Covers the point counts that need separate treatment: no points, one point, and a real path of
// several legs.
TEST(HitTestTest, Freehand)
{
    // With no points there is nothing to hit, even with a tolerance of 100 at the origin.
    EXPECT_FALSE(itemOf(AnnotationKind::Freehand{{}, false}).hitTest({0, 0}, 100, kDefaults));
    // One point: the plain tolerance, not the widened stroke tolerance.
    const AnnotationItem dot = itemOf(AnnotationKind::Freehand{{{0, 0}}, false}, 20);
    // (3, 4) is exactly 5 away, so the limit itself still counts. (6, 0) would be well within
    // reach if the stroke width of 20 were added.
    EXPECT_TRUE(dot.hitTest({3, 4}, 5, kDefaults));
    EXPECT_FALSE(dot.hitTest({6, 0}, 5, kDefaults));

    // Both points lie beside the last leg, which runs down x = 10. Width 4 and tolerance 2 give a
    // reach of 8, so x = 18 is hit and x = 18.5 is not.
    const AnnotationItem pen = itemOf(AnnotationKind::Freehand{{{0, 0}, {10, 0}, {10, 10}}, false}, 4);
    EXPECT_TRUE(pen.hitTest({18, 5}, 2, kDefaults));
    EXPECT_FALSE(pen.hitTest({18.5, 5}, 2, kDefaults));
    // The highlighter flag widens the bounding box but not the reach of a hit: the limits are the
    // same as for the pen.
    const AnnotationItem marker = itemOf(AnnotationKind::Freehand{{{0, 0}, {10, 0}, {10, 10}}, true}, 4);
    EXPECT_TRUE(marker.hitTest({18, 5}, 2, kDefaults));
    EXPECT_FALSE(marker.hitTest({18.5, 5}, 2, kDefaults));
}

TEST(HitTestTest, CurvedArrowIsHitAlongItsDrawnCurve)
{
    // Drawn as a quadratic curve through (50, -100): its apex lies near (50, -50), far from
    // the two legs of the control polygon.
    const AnnotationItem arrow = itemOf(AnnotationKind::Arrow{{0, 0}, {100, 0}, Point(50, -100)}, 4);
    // Halfway along, the curve is a quarter of each end plus half the control point: x = 25 + 25 =
    // 50 and y = -50. The point (50, -49) is 1 from that apex, while (50, -30) is 20 below it and
    // lies in the empty space under the arch.
    const std::pair<Point, bool> rows[] = {
        {{50, -49}, true}, // on the visible curve near its apex
        {{50, -100}, false}, // the control point is not drawn
        {{40, -80}, false}, // on the first leg, off the curve
        {{0, 0}, true},      {{100, 0}, true}, // the tip, reached through the head's axis
        {{97, -5}, true},    {{50, -30}, false},
    };
    for (const auto& [point, hit] : rows)
        EXPECT_EQ(arrow.hitTest(point, 6, kDefaults), hit) << point.x << ", " << point.y;
}

// The label is handed in with the call because the item does not hold its number. Callers that
// leave it out get the plain badge, so drawing and hit testing agree only when both receive the
// same label.
TEST(HitTestTest, WideLabelsWidenThePinBadge)
{
    const AnnotationItem pin = itemOf(AnnotationKind::NumberedPin{{100, 100}, std::nullopt, ""});
    const QString wide = QStringLiteral("WWWW");
    const Size badge = AnnotationMetrics::pinBadgeSize(wide, kDefaults);
    const double labelWidth = Fonts::measureLine(wide, Fonts::make(16, FontWeight::bold, FontDesign::rounded)).width();
    // Fatal on purpose: with a font so narrow that the label fits the 30-point badge, the badge
    // would not grow and none of the sums below would apply.
    ASSERT_GT(labelWidth + 14, 30);
    EXPECT_DOUBLE_EQ(badge.width, labelWidth + 14);
    // In the default shape the badge stays as high as it is wide, so a wide label makes it grow in
    // both directions around the pin's centre.
    EXPECT_DOUBLE_EQ(badge.height, badge.width);

    const Rect box = pin.boundingBox(kDefaults, wide);
    EXPECT_DOUBLE_EQ(box.size.width, badge.width + 8);
    EXPECT_DOUBLE_EQ(box.midX(), 100);
    // One point inside the widened rim. The plain badge ends 15 from the centre, so the same point
    // is missed when the label is left out, and edge + 2 is one point past the rim.
    const double edge = 100 + badge.width / 2 - 1;
    EXPECT_TRUE(pin.hitTest({edge, 100}, 0, kDefaults, wide));
    EXPECT_FALSE(pin.hitTest({edge, 100}, 0, kDefaults));
    EXPECT_FALSE(pin.hitTest({edge + 2, 100}, 0, kDefaults, wide));

    // A capsule grows sideways only.
    NumberingOptions capsule;
    capsule.badgeShape = PinBadgeShape::capsule;
    const Rect capsuleBox = pin.boundingBox(capsule, wide);
    // The height stays at 30 + 8 = 38, which also means that a point 16 below the centre falls
    // outside the half-height of 15.
    EXPECT_DOUBLE_EQ(capsuleBox.size.height, 38);
    EXPECT_DOUBLE_EQ(capsuleBox.size.width, badge.width + 8);
    EXPECT_TRUE(pin.hitTest({edge, 100}, 0, capsule, wide));
    EXPECT_FALSE(pin.hitTest({100, 100 + 16}, 0, capsule, wide));

    // A narrow label keeps the plain badge.
    EXPECT_EQ(pin.boundingBox(kDefaults, QStringLiteral("1")), Rect(81, 81, 38, 38));
    EXPECT_EQ(pin.boundingBox(kDefaults), Rect(81, 81, 38, 38));
}

// At (60, 4) the badge is far away and only the tail along y = 0 can be hit, with the plain
// tolerance of 4. Below the centre the badge reaches 15 + 4 = 19, so 19.5 misses.
TEST(HitTestTest, PinBadgeAndTail)
{
    const AnnotationItem pin = itemOf(AnnotationKind::NumberedPin{{0, 0}, Point(100, 0), ""});
    EXPECT_TRUE(pin.hitTest({19, 0}, 4, kDefaults));
    EXPECT_TRUE(pin.hitTest({60, 4}, 4, kDefaults));
    EXPECT_FALSE(pin.hitTest({60, 4.5}, 4, kDefaults));
    EXPECT_FALSE(pin.hitTest({0, 19.5}, 4, kDefaults));
}

// Handles are listed clockwise from the top left of the standardised rectangle. The order matters,
// because it settles which handle wins when several are in reach.
TEST(HandleTest, PositionsAndFirstMatch)
{
    const AnnotationItem rect = itemOf(AnnotationKind::Rectangle{{10, 20, -10, -20}, 0});
    const QList<AnnotationHandlePosition> expected{
        {AnnotationHandle::topLeft, {0, 0}},       {AnnotationHandle::top, {5, 0}},
        {AnnotationHandle::topRight, {10, 0}},     {AnnotationHandle::right, {10, 10}},
        {AnnotationHandle::bottomRight, {10, 20}}, {AnnotationHandle::bottom, {5, 20}},
        {AnnotationHandle::bottomLeft, {0, 20}},   {AnnotationHandle::left, {0, 10}},
    };
    EXPECT_EQ(rect.resizeHandlePositions(), expected);
    // Overlapping handles resolve to the earlier one.
    const AnnotationItem dot = itemOf(AnnotationKind::Ellipse{{0, 0, 1, 1}});
    // The point sits exactly on the bottom right handle, yet top left, about 1.41 away, is within
    // the tolerance of 2 and comes first. The search does not look for the nearest handle.
    EXPECT_EQ(dot.hitTestHandle({1, 1}, 2), AnnotationHandle::topLeft);
    // The right handle is at (10, 10), exactly 3 away, so the tolerance is inclusive.
    EXPECT_EQ(rect.hitTestHandle({10, 13}, 3), AnnotationHandle::right);
    EXPECT_FALSE(rect.hitTestHandle({5, 10}, 3).has_value());

    // An arrow without a control point still offers a handle for one, at the midpoint of its two
    // ends, so that a straight arrow can be bent.
    const AnnotationItem arrow = itemOf(AnnotationKind::Arrow{{0, 0}, {10, 20}, std::nullopt});
    EXPECT_EQ(arrow.resizeHandlePositions().at(2),
              (AnnotationHandlePosition{AnnotationHandle::arrowControlPoint, {5, 10}}));
    EXPECT_EQ(itemOf(AnnotationKind::Magnifier{{5, 5}, 30, 2, std::nullopt}).resizeHandlePositions(),
              (QList<AnnotationHandlePosition>{{AnnotationHandle::magnifierRadius, {35, 5}}}));
    // Text, freehand strokes and pins without an anchor offer no handles.
    EXPECT_TRUE(itemOf(AnnotationKind::NumberedPin{{0, 0}, std::nullopt, ""}).resizeHandlePositions().isEmpty());
    EXPECT_TRUE(itemOf(AnnotationKind::Text{{0, 0}, "x"}).resizeHandlePositions().isEmpty());
    EXPECT_TRUE(itemOf(AnnotationKind::Freehand{{{0, 0}}, false}).resizeHandlePositions().isEmpty());
}

// Each handle moves only its own edges while the opposite ones stay fixed. The minimum size is
// enforced by pushing the dragged edge back, never the fixed one.
TEST(ResizeTest, Rectangles)
{
    struct Row {
        AnnotationHandle handle;
        Point to;
        Rect result;
    };
    // A 100 × 60 rectangle at (0, 0), minimum size 10.
    const Row rows[] = {
        {AnnotationHandle::topLeft, {-10, -5}, Rect(-10, -5, 110, 65)},
        {AnnotationHandle::top, {500, 20}, Rect(0, 20, 100, 40)},
        {AnnotationHandle::topRight, {120, 70}, Rect(0, 50, 120, 10)},
        {AnnotationHandle::right, {50, 999}, Rect(0, 0, 50, 60)},
        {AnnotationHandle::bottomRight, {-50, -50}, Rect(0, 0, 10, 10)},
        {AnnotationHandle::bottom, {0, 80}, Rect(0, 0, 100, 80)},
        {AnnotationHandle::bottomLeft, {20, 30}, Rect(20, 0, 80, 30)},
        {AnnotationHandle::left, {150, 0}, Rect(90, 0, 10, 60)},
        {AnnotationHandle::startPoint, {5, 5}, Rect(0, 0, 100, 60)},
    };
    for (const Row& row : rows) {
        const AnnotationItem item = itemOf(AnnotationKind::Rectangle{{0, 0, 100, 60}, 7});
        const AnnotationItem resized = item.resized(row.handle, row.to, 10);
        EXPECT_EQ(payload<AnnotationKind::Rectangle>(resized).rect, row.result) << rawValue(row.handle).toStdString();
        // Resizing must keep everything but the rectangle, including identity and creation time,
        // so that the result still stands for the same item.
        EXPECT_EQ(payload<AnnotationKind::Rectangle>(resized).cornerRadius, 7);
        EXPECT_EQ(resized.id, item.id);
        EXPECT_EQ(resized.createdAt, item.createdAt);
    }
    // An unmoved rectangle still comes back standardised and at least the minimum size.
    const AnnotationItem flipped = itemOf(AnnotationKind::Redact{{10, 10, -4, -20}, RedactMode::blur});
    const AnnotationItem unmoved = flipped.resized(AnnotationHandle::pinAnchor, {0, 0}, 8);
    const auto& redact = payload<AnnotationKind::Redact>(unmoved);
    EXPECT_EQ(redact.rect, Rect(6, -10, 8, 20));
    EXPECT_EQ(redact.mode, RedactMode::blur);
}

TEST(ResizeTest, ImageOverlayKeepsItsAspectAtCorners)
{
    const AnnotationItem overlay = itemOf(AnnotationKind::ImageOverlay{{0, 0, 200, 100}, QByteArray("png")});
    // Returns the rectangle by value, since the resized item is a temporary that is gone when the
    // lambda ends.
    const auto rectAfter = [&](const AnnotationItem& item, AnnotationHandle handle, Point to) {
        return payload<AnnotationKind::ImageOverlay>(item.resized(handle, to, 10)).rect;
    };
    // At corners the horizontal position decides: a width of 250 at aspect 2 gives a height of
    // 125, whatever the pointer's y is, as the next check shows.
    EXPECT_EQ(rectAfter(overlay, AnnotationHandle::bottomRight, {250, 100}), Rect(0, 0, 250, 125));
    EXPECT_EQ(rectAfter(overlay, AnnotationHandle::bottomRight, {250, 0}), Rect(0, 0, 250, 125));
    EXPECT_EQ(rectAfter(overlay, AnnotationHandle::topLeft, {100, 50}), Rect(100, 50, 100, 50));
    // The bottom left corner at (0, 100) is the fixed one, so a height of 50 puts the top at y =
    // 50.
    EXPECT_EQ(rectAfter(overlay, AnnotationHandle::topRight, {100, 0}), Rect(0, 50, 100, 50));
    EXPECT_EQ(rectAfter(overlay, AnnotationHandle::bottomLeft, {-200, 0}), Rect(-200, 0, 400, 200));
    // Edge handles change one dimension and let the aspect go.
    EXPECT_EQ(rectAfter(overlay, AnnotationHandle::right, {250, 0}), Rect(0, 0, 250, 100));
    EXPECT_EQ(rectAfter(overlay, AnnotationHandle::bottom, {0, 300}), Rect(0, 0, 200, 300));
    EXPECT_EQ(payload<AnnotationKind::ImageOverlay>(overlay.resized(AnnotationHandle::right, {250, 0}, 10)).pngData,
              "png");

    // One point high: the aspect counts as 1.
    const AnnotationItem flat = itemOf(AnnotationKind::ImageOverlay{{0, 0, 200, 1}, QByteArray()});
    EXPECT_EQ(rectAfter(flat, AnnotationHandle::bottomRight, {50, 0}), Rect(0, 0, 50, 50));
    // A very wide image: the height is held at the minimum size.
    const AnnotationItem strip = itemOf(AnnotationKind::ImageOverlay{{0, 0, 1000, 2}, QByteArray()});
    EXPECT_EQ(rectAfter(strip, AnnotationHandle::bottomRight, {100, 0}), Rect(0, 0, 100, 10));
}

TEST(ResizeTest, PointHandles)
{
    const AnnotationItem arrow = itemOf(AnnotationKind::Arrow{{0, 0}, {10, 10}, std::nullopt});
    // Dragging the control handle gives a straight arrow a control point. Moving an end does not
    // create one, and a handle of another kind leaves the arrow as it was.
    EXPECT_EQ(payload<AnnotationKind::Arrow>(arrow.resized(AnnotationHandle::arrowControlPoint, {3, 9}, 10)),
              (AnnotationKind::Arrow{{0, 0}, {10, 10}, Point(3, 9)}));
    EXPECT_EQ(payload<AnnotationKind::Arrow>(arrow.resized(AnnotationHandle::startPoint, {-1, -1}, 10)),
              (AnnotationKind::Arrow{{-1, -1}, {10, 10}, std::nullopt}));
    EXPECT_EQ(payload<AnnotationKind::Arrow>(arrow.resized(AnnotationHandle::top, {-1, -1}, 10)),
              payload<AnnotationKind::Arrow>(arrow));
    const AnnotationItem line = itemOf(AnnotationKind::Line{{0, 0}, {10, 10}});
    EXPECT_EQ(payload<AnnotationKind::Line>(line.resized(AnnotationHandle::endPoint, {4, 4}, 10)),
              (AnnotationKind::Line{{0, 0}, {4, 4}}));

    // The new radius is the pointer's distance from the centre, held between 24 and 260. (130,
    // 140) is 30 and 40 away, which makes exactly 50.
    const AnnotationItem lens = itemOf(AnnotationKind::Magnifier{{100, 100}, 50, 3, Point(5, 5)});
    EXPECT_EQ(
        payload<AnnotationKind::Magnifier>(lens.resized(AnnotationHandle::magnifierRadius, {100, 100}, 10)).radius, 24);
    EXPECT_EQ(
        payload<AnnotationKind::Magnifier>(lens.resized(AnnotationHandle::magnifierRadius, {1100, 100}, 10)).radius,
        260);
    EXPECT_EQ(payload<AnnotationKind::Magnifier>(lens.resized(AnnotationHandle::magnifierRadius, {130, 140}, 10)),
              (AnnotationKind::Magnifier{{100, 100}, 50, 3, Point(5, 5)}));

    const AnnotationItem pin = itemOf(AnnotationKind::NumberedPin{{0, 0}, std::nullopt, "c"});
    EXPECT_EQ(payload<AnnotationKind::NumberedPin>(pin.resized(AnnotationHandle::pinAnchor, {40, 0}, 10)),
              (AnnotationKind::NumberedPin{{0, 0}, Point(40, 0), "c"}));
    const AnnotationItem text = itemOf(AnnotationKind::Text{{0, 0}, "t"});
    // Text has no handles, so the whole item comes back equal, not just its text.
    EXPECT_EQ(text.resized(AnnotationHandle::bottomRight, {40, 40}, 10), text);
}

// Compares whole kinds, so a field that moved by mistake is caught as well. The magnifier's source
// offset is relative to the lens and must not move, and the spotlight keeps its negative width,
// because moving does not standardise a rectangle.
TEST(TranslateTest, MovesEveryAbsolutePosition)
{
    const Point by(5, -3);
    const auto moved = [&](AnnotationKind kind) { return itemOf(std::move(kind)).translated(by).kind; };
    EXPECT_EQ(moved(AnnotationKind::Arrow{{0, 0}, {1, 1}, Point(2, 2)}),
              AnnotationKind(AnnotationKind::Arrow{{5, -3}, {6, -2}, Point(7, -1)}));
    EXPECT_EQ(moved(AnnotationKind::Arrow{{0, 0}, {1, 1}, std::nullopt}),
              AnnotationKind(AnnotationKind::Arrow{{5, -3}, {6, -2}, std::nullopt}));
    EXPECT_EQ(moved(AnnotationKind::Spotlight{{0, 0, -4, 4}, true, 0.5}),
              AnnotationKind(AnnotationKind::Spotlight{{5, -3, -4, 4}, true, 0.5}));
    EXPECT_EQ(moved(AnnotationKind::Freehand{{{0, 0}, {1, 2}}, true}),
              AnnotationKind(AnnotationKind::Freehand{{{5, -3}, {6, -1}}, true}));
    EXPECT_EQ(moved(AnnotationKind::Magnifier{{10, 10}, 30, 2, Point(4, 4)}),
              AnnotationKind(AnnotationKind::Magnifier{{15, 7}, 30, 2, Point(4, 4)}));
    EXPECT_EQ(moved(AnnotationKind::NumberedPin{{0, 0}, Point(1, 1), "x"}),
              AnnotationKind(AnnotationKind::NumberedPin{{5, -3}, Point(6, -2), "x"}));
    EXPECT_EQ(moved(AnnotationKind::Text{{1, 1}, "y"}), AnnotationKind(AnnotationKind::Text{{6, -2}, "y"}));

    const AnnotationItem item = itemOf(AnnotationKind::Line{{0, 0}, {1, 1}});
    const AnnotationItem copy = item.translated(by);
    EXPECT_EQ(copy.id, item.id);
    EXPECT_EQ(copy.style, item.style);
    EXPECT_EQ(copy.createdAt, item.createdAt);
}
