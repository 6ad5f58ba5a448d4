/*
 * Checks the rules that turn what was found on a desktop into a choice of capture, window,
 * clipboard, key and scrolling back ends, and the arithmetic that maps pixels to screens. The
 * probes are plain values: a helper fills one in, a test changes some fields,
 * SessionBackends::choose makes the choice, and the test compares its fields, capabilities and
 * summary line. The rest feeds screen layouts to OutputSplit, which divides one picture of the
 * whole desktop, and to locateNativeRegion, which finds the screen of a rectangle. The tests share
 * no state.
 */
#include "Platform/Common/NativeRegion.h"
#include "Platform/Common/OutputSplit.h"
#include "Platform/SessionBackends.h"
#include "Support/FakeCapturePlatform.h"

#include <QColor>
#include <QPainter>

#include <gtest/gtest.h>

using namespace quillora;

namespace {

// By default a probe has no globals, no portal and no sway IPC, but has the tools: one flag sets
// both grim and wl-copy. The session counts as Wayland exactly when the platform is "wayland", so
// a test of X11 inside Wayland must set waylandSession afterwards.
SessionProbe probe(const char* platform, std::initializer_list<const char*> globals = {},
                   std::optional<unsigned> portal = std::nullopt, bool sway = false, bool tools = true)
{
    SessionProbe p;
    p.platformName = QString::fromLatin1(platform);
    p.waylandSession = p.platformName == QLatin1String("wayland");
    for (const char* g : globals) {
        p.globals.insert(QString::fromLatin1(g));
    }
    // Empty means no portal, which is not the same as a portal of version 0.
    p.screenshotPortalVersion = portal;
    p.swayIpc = sway;
    p.grim = tools;
    p.wlCopy = tools;
    return p;
}

// Takes and returns a copy, so it can wrap probe() inside a table row.
SessionProbe withKWinScreenShot(SessionProbe p, unsigned version)
{
    p.kwinScreenShotVersion = version;
    return p;
}

constexpr const char* screencopy = "zwlr_screencopy_manager_v1";
constexpr const char* dataControl = "zwlr_data_control_manager_v1";

} // namespace

TEST(SessionBackendsTest, ProbeResultsChooseTheBackendsRowByRow)
{
    struct Row {
        const char* what;
        SessionProbe probe;
        ScreenSourceKind screen;
        WindowSourceKind windows;
        ClipboardRoute clipboard;
        SessionCapabilities can; // area, window, full screen, cursor, clipboard without focus, panel placement
    };
    // Tools count as well as protocols: without grim, screencopy gives way to the portal, and
    // without wl-copy the data-control route is lost. The portal's picker needs version 2; with
    // version 1 there are no windows unless sway's IPC supplies them. That IPC is not enough by
    // itself: in the row with nothing it is present, yet without a screen source windows stay
    // none. For offscreen the platform name outweighs the protocols and the portal found.
    const Row rows[] = {
        {"X11",
         probe("xcb"),
         ScreenSourceKind::x11,
         WindowSourceKind::x11,
         ClipboardRoute::qt,
         {true, true, true, true, true, true}},
        {"sway",
         probe("wayland", {screencopy, dataControl}, 4, true),
         ScreenSourceKind::screencopy,
         WindowSourceKind::swayIpc,
         ClipboardRoute::dataControl,
         {true, true, true, true, true, false}},
        {"wlroots without sway's IPC",
         probe("wayland", {screencopy}, 2),
         ScreenSourceKind::screencopy,
         WindowSourceKind::portalPicker,
         ClipboardRoute::none,
         {true, true, true, true, false, false}},
        {"screencopy but no grim",
         probe("wayland", {screencopy, dataControl}, 1, true, false),
         ScreenSourceKind::portal,
         WindowSourceKind::swayIpc,
         ClipboardRoute::none,
         {true, true, true, false, false, false}},
        {"KDE Plasma: KWin's own screenshot interface before its portal",
         withKWinScreenShot(probe("wayland", {"wl_compositor", dataControl}, 2), 1),
         ScreenSourceKind::kwin,
         WindowSourceKind::kwinPicker,
         ClipboardRoute::dataControl,
         {true, true, true, false, true, false}},
        {"KWin's interface without any portal",
         withKWinScreenShot(probe("wayland", {"wl_compositor"}), 1),
         ScreenSourceKind::kwin,
         WindowSourceKind::kwinPicker,
         ClipboardRoute::none,
         {true, true, true, false, false, false}},
        {"GNOME, or KDE without KWin's interface: the portal only",
         probe("wayland", {"wl_compositor", "ext_data_control_manager_v1"}, 2),
         ScreenSourceKind::portal,
         WindowSourceKind::portalPicker,
         ClipboardRoute::dataControl,
         {true, true, true, false, true, false}},
        {"Screenshot portal 1 has no interactive picker",
         probe("wayland", {"wl_compositor"}, 1),
         ScreenSourceKind::portal,
         WindowSourceKind::none,
         ClipboardRoute::none,
         {true, false, true, false, false, false}},
        {"Screenshot portal 1 beside sway's IPC",
         probe("wayland", {"wl_compositor"}, 1, true),
         ScreenSourceKind::portal,
         WindowSourceKind::swayIpc,
         ClipboardRoute::none,
         {true, true, true, false, false, false}},
        {"Wayland with nothing",
         probe("wayland", {"wl_compositor"}, std::nullopt, true),
         ScreenSourceKind::none,
         WindowSourceKind::none,
         ClipboardRoute::none,
         {}},
        {"offscreen",
         probe("offscreen", {screencopy}, 3, true),
         ScreenSourceKind::none,
         WindowSourceKind::none,
         ClipboardRoute::none,
         {}},
        {"unknown platform", probe("eglfs"), ScreenSourceKind::none, WindowSourceKind::none, ClipboardRoute::none, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const SessionBackends b = SessionBackends::choose(row.probe);
        EXPECT_EQ(b.screen, row.screen);
        EXPECT_EQ(b.windows, row.windows);
        EXPECT_EQ(b.clipboard, row.clipboard);
        EXPECT_EQ(b.capabilities, row.can);
        // No row puts xcb into a Wayland session, so none may warn.
        EXPECT_FALSE(b.xwaylandWarning);
        EXPECT_EQ(b.wayland, row.probe.platformName == QLatin1String("wayland"));
    }
}

TEST(SessionBackendsTest, TheOverridePicksBackendsServiceByServiceAndCapabilitiesFollow)
{
    SessionProbe sway = probe("wayland", {screencopy, dataControl}, 4, true);
    sway.screenCastPortalVersion = 5;
    struct Row {
        const char* what;
        SessionProbe probe;
        const char* override;
        ScreenSourceKind screen;
        WindowSourceKind windows;
        ClipboardRoute clipboard;
        KeyGrabKind keys;
        RegionStreamKind stream;
        SyntheticScrollKind scroll;
        bool input;
        SessionCapabilities can; // area, window, full screen, cursor, clipboard without focus, panel placement
    };
    // The fourth row starts from sway and sets four services: the stream is named "screencast",
    // the summary's word for the portal stream, and spaces around a name are dropped. Capabilities
    // follow the result: window goes with windows=none, cursor goes because the portal takes the
    // screen, and clipboard stays. "null" clears the services, but panel placement belongs to Qt
    // on X11 and remains. Keys have no capability of their own, so keys=none changes none. An
    // unknown value or service leaves the probed choice alone, and input=x11 can add what the
    // probe would not have chosen.
    const Row rows[] = {
        {"no override",
         probe("xcb"),
         "",
         ScreenSourceKind::x11,
         WindowSourceKind::x11,
         ClipboardRoute::qt,
         KeyGrabKind::x11,
         RegionStreamKind::x11,
         SyntheticScrollKind::xtest,
         true,
         {true, true, true, true, true, true}},
        {"null: nothing at all, and Qt still places the panels",
         probe("xcb"),
         "null",
         ScreenSourceKind::none,
         WindowSourceKind::none,
         ClipboardRoute::none,
         KeyGrabKind::none,
         RegionStreamKind::none,
         SyntheticScrollKind::none,
         false,
         {false, false, false, false, false, true}},
        {"one service",
         probe("xcb"),
         "keys=none",
         ScreenSourceKind::x11,
         WindowSourceKind::x11,
         ClipboardRoute::qt,
         KeyGrabKind::none,
         RegionStreamKind::x11,
         SyntheticScrollKind::xtest,
         true,
         {true, true, true, true, true, true}},
        {"the summary's names, spaces and a none the log calls otherwise",
         sway,
         " screen=portal , windows=none,scroll=none,stream=screencast",
         ScreenSourceKind::portal,
         WindowSourceKind::none,
         ClipboardRoute::dataControl,
         KeyGrabKind::none,
         RegionStreamKind::portal,
         SyntheticScrollKind::none,
         false,
         {true, false, true, false, true, false}},
        {"unknown names change nothing",
         probe("xcb"),
         "screen=grim,sound=none",
         ScreenSourceKind::x11,
         WindowSourceKind::x11,
         ClipboardRoute::qt,
         KeyGrabKind::x11,
         RegionStreamKind::x11,
         SyntheticScrollKind::xtest,
         true,
         {true, true, true, true, true, true}},
        {"offscreen with X11's input watch",
         probe("offscreen"),
         "input=x11",
         ScreenSourceKind::none,
         WindowSourceKind::none,
         ClipboardRoute::none,
         KeyGrabKind::none,
         RegionStreamKind::none,
         SyntheticScrollKind::none,
         true,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SessionProbe p = row.probe;
        p.backendOverride = QString::fromLatin1(row.override);
        const SessionBackends b = SessionBackends::choose(p);
        EXPECT_EQ(b.screen, row.screen);
        EXPECT_EQ(b.windows, row.windows);
        EXPECT_EQ(b.clipboard, row.clipboard);
        EXPECT_EQ(b.keys, row.keys);
        EXPECT_EQ(b.regionStream, row.stream);
        EXPECT_EQ(b.syntheticScroll, row.scroll);
        EXPECT_EQ(b.inputMonitor, row.input);
        EXPECT_EQ(b.capabilities, row.can);
    }
}

TEST(SessionBackendsTest, XcbInsideAWaylandSessionKeepsX11AndWarns)
{
    SessionProbe p = probe("xcb", {screencopy}, 4, true);
    // probe() has set this to false for xcb. Screencopy, portal and sway's IPC are all present
    // too, yet the platform Qt runs on decides; the Wayland session adds no more than the warning.
    p.waylandSession = true;
    const SessionBackends b = SessionBackends::choose(p);
    EXPECT_EQ(b.screen, ScreenSourceKind::x11);
    EXPECT_TRUE(b.xwaylandWarning);
}

TEST(SessionBackendsTest, GlobalShortcutsGoThroughThePortalOnlyOnAWaylandSessionThatHasIt)
{
    // Neither sway's IPC nor screencopy offers key grabs, so without the GlobalShortcuts portal
    // there is none.
    SessionProbe sway = probe("wayland", {screencopy}, std::nullopt, true);
    EXPECT_EQ(SessionBackends::choose(sway).keys, KeyGrabKind::none) << "sway: the actions are commands to bind";
    SessionProbe plasma = probe("wayland", {}, 2);
    plasma.globalShortcutsPortalVersion = 1;
    EXPECT_EQ(SessionBackends::choose(plasma).keys, KeyGrabKind::portal);
    SessionProbe xwayland = probe("xcb");
    // The shortcuts portal is there as well, which makes the order visible: X11's own grab comes
    // before it.
    xwayland.waylandSession = true;
    xwayland.globalShortcutsPortalVersion = 1;
    EXPECT_EQ(SessionBackends::choose(xwayland).keys, KeyGrabKind::x11) << "Qt on X11 grabs keys itself";
}

TEST(SessionBackendsTest, ScrollingGoesThroughScreenCastOnlyWhereScreencopyIsMissing)
{
    const auto choose = [](const char* platform, std::initializer_list<const char*> globals,
                           std::optional<unsigned> screenCast, std::optional<unsigned> remoteDesktop) {
        // The Screenshot portal is fixed at version 2, so the rows differ just in protocols,
        // ScreenCast and RemoteDesktop.
        SessionProbe p = probe(platform, globals, 2);
        p.screenCastPortalVersion = screenCast;
        p.remoteDesktopPortalVersion = remoteDesktop;
        return SessionBackends::choose(p);
    };
    // The choices are made while the table is built. RemoteDesktop can scroll only if there are
    // frames to go with it: version 2 without ScreenCast gives none for both. Beside screencopy it
    // is not used either, so that row is left without synthetic scrolling although the portal is
    // there.
    const struct Row {
        const char* what;
        SessionBackends chosen;
        RegionStreamKind stream;
        SyntheticScrollKind scroll;
    } rows[] = {
        {"GNOME or KDE Plasma", choose("wayland", {"wl_compositor"}, 4, 2), RegionStreamKind::portal,
         SyntheticScrollKind::remoteDesktop},
        {"a portal without RemoteDesktop: manual only", choose("wayland", {"wl_compositor"}, 4, std::nullopt),
         RegionStreamKind::portal, SyntheticScrollKind::none},
        {"RemoteDesktop without ScreenCast", choose("wayland", {"wl_compositor"}, std::nullopt, 2),
         RegionStreamKind::none, SyntheticScrollKind::none},
        {"sway: screencopy comes first", choose("wayland", {screencopy}, 4, 2), RegionStreamKind::screencopy,
         SyntheticScrollKind::none},
        {"X11", choose("xcb", {}, 4, 2), RegionStreamKind::x11, SyntheticScrollKind::xtest},
        {"KDE Plasma serving its screenshots: they are the frames, remote control on the portal",
         SessionBackends::choose([&] {
             // ScreenCast 4 is present but loses to KWin's own frames. The scrolling half is
             // chosen separately and still goes to RemoteDesktop.
             SessionProbe p = withKWinScreenShot(probe("wayland", {"wl_compositor"}, 2), 4);
             p.screenCastPortalVersion = 4;
             p.remoteDesktopPortalVersion = 1;
             return p;
         }()),
         RegionStreamKind::kwin, SyntheticScrollKind::remoteDesktop},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.chosen.regionStream, row.stream) << row.what;
        EXPECT_EQ(row.chosen.syntheticScroll, row.scroll) << row.what;
    }
    // Reads the first row by its index, and the check after it the second, so these two rows have
    // to keep their places. "after-input-only" is the summary's wording for a clipboard route of
    // none.
    EXPECT_EQ(
        rows[0].chosen.summary(),
        QStringLiteral("capture: portal; windows: portal-picker; clipboard: after-input-only; cursor: no; panels: "
                       "compositor; scrolling: screencast, remote-desktop; portals: Screenshot 2, ScreenCast 4, "
                       "RemoteDesktop 2, GlobalShortcuts none"));
    EXPECT_TRUE(rows[1].chosen.summary().contains(QStringLiteral("; scrolling: screencast, manual only; ")));
}

TEST(SessionBackendsTest, PortalVersionsAreKeptAsProbedWhateverTheChoice)
{
    struct Row {
        const char* what;
        const char* platform;
        std::optional<unsigned> screenshot, screenCast, remoteDesktop, globalShortcuts;
    };
    // Versions are recorded even when nothing uses them: the xcb row keeps all it was given
    // although X11 takes no portal. Empty and 0 must stay distinct.
    const Row rows[] = {
        {"all four", "wayland", 2, 5, 2, 1},
        {"none", "wayland", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"ScreenCast without Screenshot", "wayland", std::nullopt, 4, std::nullopt, std::nullopt},
        {"version 0 is a version", "wayland", 0, 0, std::nullopt, std::nullopt},
        {"XWayland keeps them for the log", "xcb", 3, 4, 1, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SessionProbe p = probe(row.platform, {screencopy}, row.screenshot);
        p.screenCastPortalVersion = row.screenCast;
        p.remoteDesktopPortalVersion = row.remoteDesktop;
        p.globalShortcutsPortalVersion = row.globalShortcuts;
        const SessionBackends b = SessionBackends::choose(p);
        // The extra parentheses are needed because the commas inside the braces would otherwise
        // split the macro's arguments.
        EXPECT_EQ(b.portals, (SessionBackends::PortalVersions{row.screenshot, row.screenCast, row.remoteDesktop,
                                                              row.globalShortcuts}));
    }
    // Without screencopy the choice falls to the portal, and having one at all is enough for
    // shots. The picker's limit is separate: versions 0 and 1 give none, 2 gives portalPicker.
    SessionProbe zero = probe("wayland", {}, 0);
    EXPECT_EQ(SessionBackends::choose(zero).screen, ScreenSourceKind::portal) << "version 0 still takes shots";
    EXPECT_EQ(SessionBackends::choose(zero).windows, WindowSourceKind::none) << "but shows no picker";
}

TEST(SessionBackendsTest, SummaryNamesEveryChoiceAndPortalVersion)
{
    SessionProbe sway = probe("wayland", {screencopy, dataControl}, 4, true);
    sway.screenCastPortalVersion = 5;
    // The probe has no virtual pointer, hence "manual only" beside screencopy frames.
    EXPECT_EQ(SessionBackends::choose(sway).summary(),
              QStringLiteral("capture: screencopy; windows: sway-ipc; clipboard: data-control; cursor: yes; panels: "
                             "compositor; scrolling: screencopy, manual only; portals: Screenshot 4, ScreenCast 5, "
                             "RemoteDesktop none, GlobalShortcuts none"));
    EXPECT_EQ(SessionBackends::choose(probe("xcb")).summary(),
              QStringLiteral("capture: x11-shm; windows: x11; clipboard: qt; cursor: yes; panels: placed; scrolling: "
                             "x11-shm, xtest; portals: Screenshot none, ScreenCast none, RemoteDesktop none, "
                             "GlobalShortcuts none"));
    // Offscreen chooses nothing, so the portal versions in the last part cannot come from the
    // choices: RemoteDesktop 2 is listed although scrolling is manual.
    SessionProbe plasma = probe("offscreen");
    plasma.remoteDesktopPortalVersion = 2;
    plasma.globalShortcutsPortalVersion = 1;
    EXPECT_EQ(SessionBackends::choose(plasma).summary(),
              QStringLiteral("capture: none; windows: none; clipboard: after-input-only; cursor: no; panels: "
                             "compositor; scrolling: none, manual only; portals: Screenshot none, ScreenCast none, "
                             "RemoteDesktop 2, GlobalShortcuts 1"));
}

TEST(OutputSplitTest, PiecesFollowTheLogicalGeometryAtTheHighestScale)
{
    struct Row {
        const char* what;
        std::vector<OutputSplit::Screen> screens;
        QSize image;
        std::vector<OutputSplit::Piece> pieces;
    };
    // A piece is the rectangle to cut and its final size, the screen's logical size times its own
    // scale. In the second row the layout is 3200 by 1080 points and the picture 6400 by 2160
    // pixels, so positions double: the 2x screen starts at 1920 × 2 = 3840, and the 1x screen's
    // 3840 by 2160 cut shrinks to 1920 by 1080. Offsets count from the layout's top left, so a
    // screen at -500, -400 puts the one at the origin at 500, 400. Clipping shortens the cut, not
    // the final size.
    const Row rows[] = {
        {"one screen",
         {{QRect(0, 0, 1920, 1080), 1}},
         QSize(1920, 1080),
         {{QRect(0, 0, 1920, 1080), QSize(1920, 1080)}}},
        {"1x beside 2x: the picture is at 2x, the 1x piece is brought down",
         {{QRect(0, 0, 1920, 1080), 1}, {QRect(1920, 0, 1280, 720), 2}},
         QSize(6400, 2160),
         {{QRect(0, 0, 3840, 2160), QSize(1920, 1080)}, {QRect(3840, 0, 2560, 1440), QSize(2560, 1440)}}},
        {"a screen above and to the left of the origin",
         {{QRect(0, 0, 1000, 800), 1}, {QRect(-500, -400, 500, 400), 1}},
         QSize(1500, 1200),
         {{QRect(500, 400, 1000, 800), QSize(1000, 800)}, {QRect(0, 0, 500, 400), QSize(500, 400)}}},
        {"a fractional scale",
         {{QRect(0, 0, 1280, 720), 1.5}},
         QSize(1920, 1080),
         {{QRect(0, 0, 1920, 1080), QSize(1920, 1080)}}},
        {"a picture too small for the layout is clipped",
         {{QRect(0, 0, 100, 100), 1}, {QRect(100, 0, 100, 100), 1}},
         QSize(200, 50),
         {{QRect(0, 0, 100, 50), QSize(100, 100)}, {QRect(100, 0, 100, 50), QSize(100, 100)}}},
        {"an empty picture", {{QRect(0, 0, 100, 100), 1}}, QSize(), {{QRect(), QSize()}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(OutputSplit::pieces(row.screens, row.image), row.pieces);
    }
}

TEST(OutputSplitTest, SplitCutsEachScreensPixels)
{
    // A 1x screen left of a 2x screen, as one picture at 2x: red left, blue right.
    QImage whole(6400, 2160, QImage::Format_RGB32);
    QPainter painter(&whole);
    painter.fillRect(QRect(0, 0, 3840, 2160), Qt::red);
    // Painted down to 2160 although the 2x screen's part ends at 1440: the rows below belong to no
    // screen and must not enlarge its piece.
    painter.fillRect(QRect(3840, 0, 2560, 2160), Qt::blue);
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    const std::vector<QImage> pieces =
        OutputSplit::split(whole, {{QRect(0, 0, 1920, 1080), 1}, {QRect(1920, 0, 1280, 720), 2}});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), QSize(1920, 1080));
    EXPECT_EQ(pieces[1].size(), QSize(2560, 1440));
    // The shrunk piece's last pixel, right at the seam: scaling must not mix in blue from the
    // neighbour. The next check looks at the seam from the other side.
    EXPECT_EQ(QColor(pieces[0].pixel(1919, 1079)), QColor(Qt::red));
    EXPECT_EQ(QColor(pieces[1].pixel(0, 0)), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(pieces[1].pixel(5, 5)), 255);
}

TEST(NativeRegionTest, DevicePixelsMapToTheLogicalRectangleOfTheirScreen)
{
    const std::vector<DisplayInfo> displays = test::screenBesideATwiceScaledOne();

    // A NativeRegion holds the display's index, the rectangle in the desktop's logical points, the
    // same rectangle in device pixels counted from that display's corner, and the scale.
    EXPECT_EQ(locateNativeRegion(displays, displays[0].deviceFrame),
              (NativeRegion{0, QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080), 1}));
    EXPECT_EQ(locateNativeRegion(displays, displays[1].deviceFrame),
              (NativeRegion{1, QRect(1920, 0, 1280, 720), QRect(0, 0, 2560, 1440), 2}));
    // A window frame on the 2x screen; odd device pixels round outwards in points.
    EXPECT_EQ(locateNativeRegion(displays, QRect(2021, 11, 201, 99)),
              (NativeRegion{1, QRect(1970, 5, 101, 50), QRect(101, 11, 201, 99), 2}));
    // A rectangle that touches no screen, like an empty one, has no region; callers must expect
    // that.
    EXPECT_EQ(locateNativeRegion(displays, QRect(5000, 5000, 10, 10)), std::nullopt);
    EXPECT_EQ(locateNativeRegion(displays, QRect()), std::nullopt);
}

TEST(SessionBackendsTest, ScrollingCaptureTakesTheCompositorsProtocolsAndWatchesInputOnlyOnX11)
{
    struct Row {
        const char* what;
        SessionProbe probe;
        RegionStreamKind stream;
        SyntheticScrollKind scroll;
        bool monitor;
    };
    // Frames for scrolling do not need grim, unlike still pictures: the second row has neither
    // tool and still streams by screencopy. The virtual pointer is a global of its own, and
    // without it screencopy is left with manual scrolling. A Screenshot portal alone gives no
    // stream, since version 2 comes here without ScreenCast.
    const Row rows[] = {
        {"X11", probe("xcb"), RegionStreamKind::x11, SyntheticScrollKind::xtest, true},
        {"sway, without grim too",
         probe("wayland", {screencopy, "zwlr_virtual_pointer_manager_v1"}, std::nullopt, true, false),
         RegionStreamKind::screencopy, SyntheticScrollKind::virtualPointer, false},
        {"screencopy without the virtual pointer: manual only", probe("wayland", {screencopy}),
         RegionStreamKind::screencopy, SyntheticScrollKind::none, false},
        {"GNOME or KDE", probe("wayland", {"wl_compositor"}, 2), RegionStreamKind::none, SyntheticScrollKind::none,
         false},
        {"offscreen", probe("offscreen", {screencopy}), RegionStreamKind::none, SyntheticScrollKind::none, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const SessionBackends b = SessionBackends::choose(row.probe);
        EXPECT_EQ(b.regionStream, row.stream);
        EXPECT_EQ(b.syntheticScroll, row.scroll);
        // Unless an override asks for it, watching input goes with X11 and not with having frames:
        // both screencopy rows stream without it.
        EXPECT_EQ(b.inputMonitor, row.monitor);
    }
}
