/*
 * Runs the capture code against a live sway session and compares the pixels, window lists and
 * shortcut advice it returns with known values. The fixture tests put a two-colour page on screen
 * and grab it through grim and through the screenshot portal. The window tests instead let sway
 * tile or border plain windows, then go from the window list through the engine to a captured
 * image. Painting, mapping and resizing finish asynchronously, so steps wait with qWaitFor, which
 * keeps events turning, and pixels are polled until the compositor shows the expected frame. The
 * last test follows a portal shortcut from acceptance to refusal.
 */
#include "Capture/Engine/ScreenCaptureEngine.h"
#include "HotKeys/ShortcutGuide.h"
#include "Platform/DisplaySource.h"
#include "Platform/Loader/SessionProbe.h"
#include "Platform/Portal/PortalGlobalShortcuts.h"
#include "Platform/Portal/PortalScreenGrabber.h"
#include "Platform/Qt/QtDisplaySource.h"
#include "Platform/Qt/QtOwnWindowHider.h"
#include "Platform/SessionBackends.h"
#include "Platform/Wayland/GrimScreenGrabber.h"
#include "Platform/Wayland/SwayIpc.h"
#include "Platform/Wayland/SwayWindowList.h"
#include "Support/PlainWindow.h"
#include "Support/Scheduler.h"
#include "Support/TestDesktopWindows.h"
#include "Support/TestEnvironment.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quillora;
using test::PlainWindow;

namespace {

// A full-screen page of known colours: red left half, blue right half, a white square at 100, 100.
class ColourPage : public QRasterWindow {
public:
    // Goes up at the end of a paint, so a value above 0 means the page has drawn itself, not that
    // the compositor has shown it yet.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), QColor(200, 0, 0));
        // The blue half takes the remainder instead of another width() / 2, so an odd width leaves
        // no unpainted column: 1921 would split into 960 and 961.
        p.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), QColor(0, 0, 200));
        p.fillRect(QRect(100, 100, 50, 50), Qt::white);
        ++paints;
    }
};

// Puts the page on screen before a test body starts and holds the display source that the grabbers
// under test read.
class WaylandCaptureTest : public ::testing::Test {
protected:
    // Goes from window state to real screen content in stages. A fatal failure here keeps the test
    // body from running, so the bodies can take the page's pixels as given.
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
        m_page.setScreen(QGuiApplication::primaryScreen());
        m_page.showFullScreen();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_page.isExposed() && m_page.paints > 0; }, 10000));
        // The tests use window coordinates as screen pixels, so they need a 1920x1080 output at
        // scale 1.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_page.size() == QSize(1920, 1080); }, 10000));
        // The compositor shows a frame once it has it: wait until a grab sees the page.
        GrimScreenGrabber grim(m_displays);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // A failed grab counts as not ready yet and is tried again. The sampled pixel,
                // 1800, 900, lies in the blue half and well away from the white square.
                const std::optional<QImage> shot = grim.grab(QRect(0, 0, 1920, 1080), false);
                return shot && QColor(shot->pixel(1800, 900)) == QColor(0, 0, 200);
            },
            10000));
    }

    // Checks a full-screen shot at one point in each colour. The fatal size check leaves only this
    // helper, not the calling test, and keeps the pixel reads below inside the image.
    void expectPage(const QImage& shot)
    {
        ASSERT_EQ(shot.size(), QSize(1920, 1080));
        EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(200, 0, 0));
        EXPECT_EQ(QColor(shot.pixel(1900, 1070)), QColor(0, 0, 200));
        EXPECT_EQ(QColor(shot.pixel(125, 125)), QColor(Qt::white));
        // QColor built from a QRgb ignores alpha, so the comparisons above would pass on a
        // transparent image; opacity needs its own check.
        EXPECT_EQ(qAlpha(shot.pixel(10, 10)), 255);
    }

    QtDisplaySource m_displays{&test::desktopWindows()};
    ColourPage m_page;
};

} // namespace

// Checks first what the session offers, then what detect() picks from it, so a failure shows
// whether the environment or the choice is at fault.
TEST_F(WaylandCaptureTest, TheSessionChoosesScreencopySwayAndDataControl)
{
    const SessionProbe probe = probeSession();
    EXPECT_TRUE(probe.globals.contains(QStringLiteral("zwlr_screencopy_manager_v1")));
    EXPECT_TRUE(probe.globals.contains(QStringLiteral("zwlr_data_control_manager_v1")));
    EXPECT_TRUE(probe.screenshotPortalVersion.has_value());
    EXPECT_TRUE(probe.screenCastPortalVersion.has_value()) << "portal-wlr serves ScreenCast";
    EXPECT_TRUE(probe.swayIpc);
    const SessionBackends chosen = SessionBackends::detect();
    EXPECT_EQ(chosen.screen, ScreenSourceKind::screencopy);
    EXPECT_EQ(chosen.windows, WindowSourceKind::swayIpc);
    EXPECT_EQ(chosen.clipboard, ClipboardRoute::dataControl);
    EXPECT_FALSE(chosen.xwaylandWarning);
}

TEST_F(WaylandCaptureTest, ScreencopyThroughGrimGivesTheScreensPixels)
{
    GrimScreenGrabber grim(m_displays);
    const std::vector<DisplayInfo> displays = m_displays.displays();
    // With exactly one display, front() is the whole 1920x1080 screen that expectPage compares
    // against.
    ASSERT_EQ(displays.size(), 1u);
    QElapsedTimer clock;
    clock.start();
    const std::optional<QImage> shot = grim.grab(displays.front().deviceFrame, false);
    // The time is only printed, not checked, so a slow machine does not fail the test.
    std::printf("screencopy (grim) of 1920x1080: %lld ms\n", static_cast<long long>(clock.elapsed()));
    ASSERT_TRUE(shot);
    test::saveForInspection(*shot, QStringLiteral("wayland-grim-fullscreen"));
    expectPage(*shot);

    // An area is cut by the compositor: the white square's corner at 100, 100.
    const std::optional<QImage> area = grim.grab(QRect(90, 90, 40, 30), false);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->size(), QSize(40, 30));
    // The area starts at 90, 90, so its pixel 5, 5 is screen pixel 95, 95, still red, while 15, 15
    // is 105, 105, inside the square. An offset of 10 pixels would show in one of the two.
    EXPECT_EQ(QColor(area->pixel(5, 5)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(area->pixel(15, 15)), QColor(Qt::white));

    EXPECT_FALSE(grim.grab(QRect(5000, 5000, 10, 10), false)) << "off every screen";
    // A grim program that cannot be started has to come back as an empty result, like an area
    // outside the screens.
    GrimScreenGrabber missing(m_displays, QStringLiteral("/nonexistent/grim"));
    EXPECT_FALSE(missing.grab(displays.front().deviceFrame, false));
}

TEST_F(WaylandCaptureTest, ThePortalGivesTheSamePixels)
{
    PortalScreenGrabber portal(m_displays);
    QElapsedTimer clock;
    clock.start();
    const std::optional<QImage> shot = portal.grab(m_displays.displays().front().deviceFrame, false);
    std::printf("portal screenshot of 1920x1080: %lld ms\n", static_cast<long long>(clock.elapsed()));
    // The message is built only when the check fails, and lastError() is tested first because it
    // may hold nothing.
    ASSERT_TRUE(shot) << (portal.lastError() ? portal.lastError()->message.toStdString() : std::string());
    test::saveForInspection(*shot, QStringLiteral("wayland-portal-fullscreen"));
    expectPage(*shot);
    // A second grab in the same turn of the event loop reuses the shot.
    clock.restart();
    // The 50 ms limit tells a reused shot from a new portal request. Pixel 25, 25 of this area is
    // screen pixel 125, 125, the middle of the white square, so the reused shot must also be cut
    // to the area.
    const std::optional<QImage> again = portal.grab(QRect(100, 100, 50, 50), false);
    EXPECT_LT(clock.elapsed(), 50);
    ASSERT_TRUE(again);
    EXPECT_EQ(QColor(again->pixel(25, 25)), QColor(Qt::white));
}

TEST(WaylandWindowModeTest, SwaysWindowsAreListedAndCapturedByTheirFrames)
{
    PlainWindow left(QColor(0, 160, 0), QStringLiteral("Left page"));
    PlainWindow right(QColor(160, 160, 0), QStringLiteral("Right page"));
    left.show();
    right.show();
    // sway tiles the two side by side.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return left.paints > 0 && right.paints > 0 && left.width() == 960 && right.width() == 960; }, 10000));

    QtDisplaySource displays{&test::desktopWindows()};
    GrimScreenGrabber grim(displays);
    // The test's own windows stand for another program's: no process is left out.
    SwayWindowList windows(displays, qEnvironmentVariable("SWAYSOCK"), 0);
    QtOwnWindowHider hider{test::desktopWindows()};
    ScreenCaptureEngine engine(displays, grim, windows, hider, Scheduler::system());

    // The compositor shows the resized buffers a moment later.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Samples one point in each half, x 500 and x 1500, so both windows must have reached
            // the screen at their tiled size.
            const std::optional<QImage> shot = grim.grab(QRect(0, 0, 1920, 1080), false);
            return shot && QColor(shot->pixel(500, 500)) == QColor(0, 160, 0)
                   && QColor(shot->pixel(1500, 500)) == QColor(160, 160, 0);
        },
        10000));

    std::vector<SelectableWindowInfo> listed;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each try replaces the list, so the checks below work on the very list that had two
            // entries.
            listed = engine.listSelectableWindows({});
            return listed.size() == 2;
        },
        10000));
    // Looks windows up by title, so the test does not depend on the order of the list. Both
    // returns spell out the optional type because a lambda's return statements must agree on one
    // type.
    const auto named = [&](const char* title) {
        for (const SelectableWindowInfo& w : listed) {
            if (w.title == QLatin1String(title)) {
                return std::optional<SelectableWindowInfo>(w);
            }
        }
        return std::optional<SelectableWindowInfo>();
    };
    const std::optional<SelectableWindowInfo> leftInfo = named("Left page");
    const std::optional<SelectableWindowInfo> rightInfo = named("Right page");
    ASSERT_TRUE(leftInfo && rightInfo);
    EXPECT_EQ(leftInfo->frame, Rect(0, 0, 960, 1080));
    EXPECT_EQ(rightInfo->frame, Rect(960, 0, 960, 1080));
    EXPECT_FALSE(leftInfo->appName.isEmpty());

    // The outer optional says whether the callback has run, the inner Expected whether the capture
    // succeeded. Waiting on the outer one works whether the callback runs during the call or later
    // from the event loop.
    std::optional<Expected<CapturedResult>> result;
    engine.captureWindow(rightInfo->id, false, [&](Expected<CapturedResult> r) { result = std::move(r); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    ASSERT_TRUE(*result);
    const QImage& image = result->value().image;
    test::saveForInspection(image, QStringLiteral("wayland-sway-window"));
    EXPECT_EQ(image.size(), QSize(960, 1080));
    // Image coordinates start at the window's corner: 10, 10 here is 970, 10 on screen. A capture
    // of the wrong half would be green.
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(160, 160, 0));
    EXPECT_EQ(QColor(image.pixel(950, 1070)), QColor(160, 160, 0));
    // Both windows belong to this process and so share an application name, which is why the left
    // window's name can check the right window's title.
    EXPECT_EQ(result->value().suggestedTitle, leftInfo->appName + QStringLiteral(" \u2014 Right page"));

    // Without a socket to talk to, the list is empty.
    SwayWindowList nowhere(displays, QStringLiteral("/nonexistent/sway.sock"), 0);
    EXPECT_TRUE(nowhere.windows().empty());
}

TEST(WaylandWindowModeTest, AWindowWithSwaysBordersIsCapturedWithoutThem)
{
    PlainWindow page(QColor(0, 120, 160), QStringLiteral("Bordered page"));
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.paints > 0; }, 10000));

    QtDisplaySource displays{&test::desktopWindows()};
    GrimScreenGrabber grim(displays);
    SwayWindowList windows(displays, qEnvironmentVariable("SWAYSOCK"), 0);
    QtOwnWindowHider hider{test::desktopWindows()};
    ScreenCaptureEngine engine(displays, grim, windows, hider, Scheduler::system());
    // A window counts once sway has mapped it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.listSelectableWindows({}).size() == 1; }, 10000));

    // The borders users give their windows in sway's configuration: a line round it, and a
    // title bar with a line on the three other sides.
    for (const char* border : {"pixel 2", "normal 2"}) {
        SCOPED_TRACE(border);
        const QByteArray command = "[title=\"Bordered page\"] border " + QByteArray(border);
        // Read before the command is sent, so the wait below can tell the new layout from the old
        // one.
        const QSize before = page.size();
        ASSERT_TRUE(SwayIpc::ask(qEnvironmentVariable("SWAYSOCK"), SwayIpc::runCommand, command));
        // The window takes the size that is left inside the borders, and the compositor shows it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::optional<QImage> shot = grim.grab(QRect(0, 0, 1920, 1080), false);
                // Two pixels of border on each side leave 1920 - 4 = 1916. Both border styles give
                // that width, so in the second round only the changed size, a lower height under
                // the title bar, shows that sway has applied it. Pixel 0, 1079 lies on the border
                // and must not have the page's colour.
                return page.size() != before && page.width() == 1916 && shot
                       && QColor(shot->pixel(960, 540)) == QColor(0, 120, 160)
                       && QColor(shot->pixel(0, 1079)) != QColor(0, 120, 160);
            },
            10000))
            << page.width();
        std::vector<SelectableWindowInfo> listed;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                listed = engine.listSelectableWindows({});
                return listed.size() == 1;
            },
            10000));

        std::optional<Expected<CapturedResult>> result;
        engine.captureWindow(listed.front().id, false, [&](Expected<CapturedResult> r) { result = std::move(r); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
        ASSERT_TRUE(*result);
        const QImage& image = result->value().image;
        // Keeps only the first word of the border, "pixel" or "normal", so the two rounds save
        // under different names.
        test::saveForInspection(image, QStringLiteral("wayland-sway-window-border-%1")
                                           .arg(QString::fromLatin1(border).section(QLatin1Char(' '), 0, 0)));
        EXPECT_EQ(image.size(), page.size());
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        // The outermost pixels are where a frame that is off by even one pixel would let the
        // border in.
        for (const QPoint p : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom),
                               QPoint(right / 2, 0), QPoint(right / 2, bottom)}) {
            EXPECT_EQ(QColor(image.pixel(p)), QColor(0, 120, 160)) << p.x() << "," << p.y();
        }
    }
}

// xdg-desktop-portal-kde is installed beside sway, so the portal frontend exports GlobalShortcuts
// here too, while the backend that would serve it cannot run: the shortcuts are not bound, and
// the guide lists the commands to bind in sway's configuration.
TEST(WaylandShortcutsTest, AGlobalShortcutsPortalWithoutAWorkingBackendLeavesTheCommandsListed)
{
    const SessionProbe probe = probeSession();
    // The setup installs the KDE portal; a machine without it has no such frontend to test.
    if (!probe.globalShortcutsPortalVersion)
        GTEST_SKIP() << "no GlobalShortcuts portal exported: xdg-desktop-portal-kde is not installed";
    PortalGlobalShortcuts portal(QDBusConnection::sessionBus());
    int refused = 0;
    portal.setRefusedCallback([&](QKeyCombination) { ++refused; });
    portal.nameNextGrab(QStringLiteral("capture-area"), QStringLiteral("Capture Area"));
    // Acceptance here is provisional: the refusal comes later through the callback, which needs
    // the event loop to turn, hence the wait that follows.
    EXPECT_TRUE(portal.grab(QKeyCombination(Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_6)))
        << "accepted until the portal answers";
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused > 0; }, 10000)) << "the portal never refused the binding";
    EXPECT_FALSE(portal.bindsShortcuts());

    ShortcutSession session;
    session.qtWayland = true;
    // An exported portal is not enough; it must also bind. Here the second condition is false, so
    // the guide is chosen as for a session without portal shortcuts.
    session.portalShortcuts = probe.globalShortcutsPortalVersion.has_value() && portal.bindsShortcuts();
    session.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    session.runningProgram = QStringLiteral("/opt/quillora/bin/quillora");
    // Gives the same answer for whatever program is asked about, so the guide does not depend on
    // what the machine has installed.
    session.findExecutable = [](const QString&) { return QString(); };
    const ShortcutGuide guide = ShortcutGuide::choose(session);
    // Fatal because front() below must not be called on an empty list.
    ASSERT_FALSE(guide.commands.empty()) << "no --action commands listed";
    EXPECT_TRUE(guide.commands.front().command.startsWith(QStringLiteral("/opt/quillora/bin/quillora --action ")))
        << guide.commands.front().command.toStdString();
    EXPECT_TRUE(guide.configLine.startsWith(QStringLiteral("bindsym "))) << guide.configLine.toStdString();
}
