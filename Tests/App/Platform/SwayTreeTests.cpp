/*
 * Checks how the layout tree and output list that sway reports as JSON become window lists,
 * container ids and screen positions. Each test parses a literal answer with QJsonDocument and
 * hands the result to a SwayTree or SwayIpc function, so no running compositor is needed. Two
 * tests share the tree below; the others build smaller documents around the fields they exercise.
 * One test leaves JSON aside and takes a window's logical frame on to device pixels and back.
 * Lookups that may find nothing return std::optional, and the tests pin the empty answer beside
 * the found one.
 */
#include "Platform/Common/NativeRegion.h"
#include "Platform/Wayland/SwayIpc.h"
#include "Platform/Wayland/SwayTree.h"
#include "Support/FakeCapturePlatform.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace quillora;

namespace {

// A get_tree answer cut down to what is read: two outputs, a hidden workspace, a scratchpad, a
// full-screen window, two floating ones and an XWayland window.
const char* const tree = R"({"id": 1, "type": "root", "nodes": [
  {"id": 2, "type": "output", "name": "__i3", "nodes": [
    {"id": 3, "type": "workspace", "name": "__i3_scratch", "nodes": [], "floating_nodes": [
      {"id": 30, "type": "floating_con", "name": "Stashed", "app_id": "notes", "visible": false, "pid": 7,
       "rect": {"x": 0, "y": 0, "width": 300, "height": 200}}]}]},
  {"id": 4, "type": "output", "name": "HEADLESS-1", "nodes": [
    {"id": 5, "type": "workspace", "name": "1", "nodes": [
      {"id": 6, "type": "con", "layout": "splith", "nodes": [
        {"id": 10, "type": "con", "name": "Report", "app_id": "writer", "visible": true, "pid": 11,
         "fullscreen_mode": 0, "rect": {"x": 0, "y": 0, "width": 960, "height": 1080}},
        {"id": 12, "type": "con", "name": "Mine", "app_id": "quillora", "visible": true, "pid": 99,
         "rect": {"x": 960, "y": 0, "width": 960, "height": 1080}}]}],
     "floating_nodes": [
      {"id": 20, "type": "floating_con", "name": "Lower", "app_id": "calc", "visible": true, "pid": 13,
       "rect": {"x": 100, "y": 100, "width": 400, "height": 300}},
      {"id": 21, "type": "floating_con", "name": "Upper", "app_id": null, "visible": true, "pid": 14,
       "window_properties": {"class": "XTerm"}, "rect": {"x": 200, "y": 150, "width": 400, "height": 300}}]},
    {"id": 8, "type": "workspace", "name": "2", "nodes": [
      {"id": 40, "type": "con", "name": "Elsewhere", "app_id": "mail", "visible": false, "pid": 15,
       "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080}}], "floating_nodes": []}]},
  {"id": 50, "type": "output", "name": "HEADLESS-2", "nodes": [
    {"id": 51, "type": "workspace", "name": "3", "nodes": [
      {"id": 52, "type": "con", "name": "Film", "app_id": "player", "visible": true, "pid": 16,
       "fullscreen_mode": 1, "rect": {"x": 1920, "y": 0, "width": 1280, "height": 720}}], "floating_nodes": []}]}]})";

} // namespace

// The expected order is the stacking order: floating windows come before tiled ones, and the last
// entry of floating_nodes is the topmost, so 21 precedes 20. Windows 30 and 40 drop out through
// "visible": false.
TEST(SwayTreeTest, VisibleWindowsFrontToBackWithoutOursOrHiddenOnes)
{
    const QJsonObject root = QJsonDocument::fromJson(tree).object();
    // Upper has a null app_id, so its name XTerm has to come from the class in window_properties.
    const std::vector<SwayWindow> expected{
        {21, QStringLiteral("Upper"), QStringLiteral("XTerm"), QRect(200, 150, 400, 300)},
        {20, QStringLiteral("Lower"), QStringLiteral("calc"), QRect(100, 100, 400, 300)},
        {10, QStringLiteral("Report"), QStringLiteral("writer"), QRect(0, 0, 960, 1080)},
        {52, QStringLiteral("Film"), QStringLiteral("player"), QRect(1920, 0, 1280, 720)},
    };
    EXPECT_EQ(SwayTree::visibleWindows(root, 99), expected);
    // Five is the four windows above plus Mine, whose pid 99 is no longer filtered out.
    EXPECT_EQ(SwayTree::visibleWindows(root, 0).size(), 5u) << "no pid to leave out keeps ours";
    EXPECT_TRUE(SwayTree::visibleWindows(QJsonObject(), 0).empty());
}

// The second screen's numbers fit an origin at x 1920 in both spaces and a scale of 2: 1920 +
// (1970 - 1920) * 2 = 2020, y 5 * 2 = 10, and 101 x 50 becomes 202 x 100.
TEST(SwayTreeTest, LogicalFramesBecomeDevicePixelsOfTheirScreen)
{
    const std::vector<DisplayInfo> displays = test::screenBesideATwiceScaledOne();
    EXPECT_EQ(logicalToNative(displays, QRect(100, 100, 400, 300)), QRect(100, 100, 400, 300));
    EXPECT_EQ(logicalToNative(displays, QRect(1970, 5, 101, 50)), QRect(2020, 10, 202, 100));
    // A rectangle that lies on no screen has no scale to apply, so the answer is empty rather than
    // an unscaled guess.
    EXPECT_EQ(logicalToNative(displays, QRect(5000, 0, 10, 10)), std::nullopt);
    // And back: the grabber finds the same logical rectangle.
    const std::optional<NativeRegion> back = locateNativeRegion(displays, QRect(2020, 10, 202, 100));
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->logical, QRect(1970, 5, 101, 50));
}

TEST(SwayIpcTest, TheFocusedOutputStandsForThePointerWhereQtLostIt)
{
    // A get_outputs answer cut down to what is read: the second output has the focus, a
    // disabled third claims it too.
    const QJsonDocument outputs = QJsonDocument::fromJson(R"([
      {"name": "HEADLESS-1", "active": true, "focused": false, "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080}},
      {"name": "HEADLESS-2", "active": true, "focused": true, "rect": {"x": 1920, "y": 0, "width": 1280, "height": 720}},
      {"name": "HEADLESS-3", "active": false, "focused": true, "rect": {"x": 0, "y": 0, "width": 0, "height": 0}}])");
    // The third output is focused but inactive and has an empty rectangle; taking it would leave
    // no usable position. The result also feeds the rows below.
    const std::optional<QRect> focused = SwayIpc::focusedOutput(outputs);
    EXPECT_EQ(focused, QRect(1920, 0, 1280, 720));
    EXPECT_EQ(SwayIpc::focusedOutput(QJsonDocument::fromJson("[]")), std::nullopt);

    const struct {
        const char* what;
        QPoint reported;
        std::optional<QRect> output;
        // A position outside the focused output is replaced by that output's centre.
        // QRect::center() works on inclusive edges, so x is (1920 + 3199) / 2 = 2559 and y is (0 +
        // 719) / 2 = 359, not 2560 and 360. A position already inside, or no focused output,
        // leaves the reported point as it was.
        QPoint taken;
    } rows[] = {
        {"Qt's last position on another output", QPoint(10, 10), focused, QPoint(2559, 359)},
        {"Qt's position on the focused output", QPoint(2000, 700), focused, QPoint(2000, 700)},
        {"no output has the focus", QPoint(10, 10), std::nullopt, QPoint(10, 10)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SwayIpc::pointerOn(row.reported, row.output), row.taken);
    }
}

// Unlike visibleWindows(), this lookup ignores "visible" and descends into the scratchpad and
// hidden workspaces. Pid and title must both match: Report exists, but under pid 11, so asking for
// it with 99 finds nothing.
TEST(SwayTreeTest, OurWindowIsFoundByPidAndTitleShownOrNot)
{
    const QJsonObject root = QJsonDocument::fromJson(tree).object();
    const struct {
        const char* what;
        qint64 pid;
        const char* title;
        std::optional<std::uint32_t> id;
    } rows[] = {
        {"tiled beside another", 99, "Mine", 12},
        {"in the scratchpad", 7, "Stashed", 30},
        {"on a hidden workspace", 15, "Elsewhere", 40},
        {"a title of another process", 99, "Report", std::nullopt},
        {"a title no window has", 99, "Gone", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SwayTree::windowOf(root, row.pid, QString::fromLatin1(row.title)), row.id);
    }
}

// A match needs the right pid, a place in floating_nodes and a window_rect of the requested size.
// Window 21 fails on pid and 23 on width, though both stand after 22 in the list; 6 is tiled. The
// returned point is the top left of window_rect, which is where the content starts inside the
// container.
TEST(SwayTreeTest, OurNewestFloatingWindowOfASizeIsFoundWithItsContentOffset)
{
    const QJsonObject root = QJsonDocument::fromJson(R"({"id": 1, "type": "root", "nodes": [
      {"id": 4, "type": "output", "name": "HEADLESS-1", "nodes": [
        {"id": 5, "type": "workspace", "name": "1", "nodes": [
          {"id": 6, "type": "con", "app_id": "quillora", "pid": 99, "window_rect": {"x": 0, "y": 0, "width": 300, "height": 80}}],
         "floating_nodes": [
          {"id": 20, "type": "floating_con", "app_id": "quillora", "pid": 99,
           "window_rect": {"x": 2, "y": 24, "width": 300, "height": 80}},
          {"id": 22, "type": "floating_con", "app_id": "quillora", "pid": 99,
           "window_rect": {"x": 0, "y": 0, "width": 300, "height": 80}},
          {"id": 21, "type": "floating_con", "app_id": "calc", "pid": 13,
           "window_rect": {"x": 0, "y": 0, "width": 300, "height": 80}},
          {"id": 23, "type": "floating_con", "app_id": "quillora", "pid": 99,
           "window_rect": {"x": 0, "y": 0, "width": 500, "height": 80}}]}]}]})")
                                 .object();
    // The tiled one of the same size is no panel; the newer of the two floating ones wins.
    EXPECT_EQ(SwayTree::newestFloatingWindow(root, 99, QSize(300, 80)), (SwayTree::FloatingWindow{22, QPoint(0, 0)}));
    // One pixel more in width already misses: the size is compared exactly.
    EXPECT_EQ(SwayTree::newestFloatingWindow(root, 99, QSize(301, 80)), std::nullopt);
    EXPECT_EQ(SwayTree::newestFloatingWindow(root, 7, QSize(300, 80)), std::nullopt);
    // Here the floating window hangs directly from the root and no node has a "type", so the
    // search must not depend on outputs or workspaces being present. Its offset of 2, 24 shows
    // that the content position is passed on and not assumed to be zero.
    const QJsonObject titled = QJsonDocument::fromJson(R"({"id": 1, "nodes": [], "floating_nodes": [
      {"id": 20, "app_id": "quillora", "pid": 99, "window_rect": {"x": 2, "y": 24, "width": 300, "height": 80}}]})")
                                   .object();
    EXPECT_EQ(SwayTree::newestFloatingWindow(titled, 99, QSize(300, 80)),
              (SwayTree::FloatingWindow{20, QPoint(2, 24)}));
}

// The frame's origin is the sum of both top left corners, and its size is that of window_rect. For
// the tiled row, 960 + 2 = 962 and 0 + 2 = 2, with 960 - 2 * 2 = 956 by 1080 - 2 * 2 = 1076. In
// the title bar row `rect` already starts below the bar, so y stays 124 + 0. Without a
// window_rect, `rect` is used unchanged.
TEST(SwayTreeTest, AWindowsFrameIsItsContentWithoutSwaysBordersAndTitleBar)
{
    // Containers as sway describes them: `rect` with the borders, `window_rect` the content
    // inside it (below a title bar only where the title bar is part of `rect`).
    const struct {
        const char* what;
        // A fragment of JSON members without braces; it is pasted into the container object below.
        const char* rects;
        QRect frame;
    } rows[] = {
        {"no border", R"("rect": {"x": 0, "y": 0, "width": 960, "height": 1080},
                         "window_rect": {"x": 0, "y": 0, "width": 960, "height": 1080})",
         QRect(0, 0, 960, 1080)},
        {"a 2 px border round a tiled window", R"("rect": {"x": 960, "y": 0, "width": 960, "height": 1080},
                         "window_rect": {"x": 2, "y": 2, "width": 956, "height": 1076})",
         QRect(962, 2, 956, 1076)},
        {"a title bar above, 2 px on the three other sides",
         R"("rect": {"x": 100, "y": 124, "width": 404, "height": 302},
                         "window_rect": {"x": 2, "y": 0, "width": 400, "height": 300})",
         QRect(102, 124, 400, 300)},
        {"no content rectangle told", R"("rect": {"x": 5, "y": 6, "width": 70, "height": 80})", QRect(5, 6, 70, 80)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The text before the fragment ends in a comma and the text after it closes the container,
        // workspace, output and root, so a fragment must neither start nor end with a comma.
        const QByteArray json = QByteArray(R"({"id": 1, "type": "root", "nodes": [
          {"id": 4, "type": "output", "name": "HEADLESS-1", "nodes": [
            {"id": 5, "type": "workspace", "name": "1", "floating_nodes": [], "nodes": [
              {"id": 10, "type": "con", "name": "Page", "app_id": "viewer", "visible": true, "pid": 11, )")
                                + row.rects + "}]}]}]}";
        const QJsonDocument document = QJsonDocument::fromJson(json);
        // A badly joined row stops here and prints its JSON, instead of showing up later as a
        // missing window.
        ASSERT_TRUE(document.isObject()) << json.constData();
        const std::vector<SwayWindow> windows = SwayTree::visibleWindows(document.object(), 0);
        // front() on an empty vector is undefined, so the row must stop here if the count is
        // wrong.
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows.front().frame, row.frame);
    }
}
