// Auto-scrolling through XTest and the raw input monitor against a real X server (Xvfb +
// openbox), with xdotool playing the user.
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11InputMonitor.h"
#include "Platform/X11/X11SyntheticScroller.h"
#include "Scrolling/ScrollDriver.h"
#include "Support/Xdotool.h"

#include <QProcess>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace quillora;
using quillora::test::xdotool;

namespace {

const QRect region(200, 200, 400, 300);
const QRect panel(614, 250, 244, 320);

// The program under the capture region: counts the wheel clicks that reach it.
class WheelTarget final : public QWidget {
public:
    WheelTarget()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(region);
        show();
    }
    int down = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        if (event->angleDelta().y() < 0)
            down += std::max(1, -event->angleDelta().y() / 120);
    }
};

} // namespace

TEST(ScrollInputX11, StepsScrollTheProgramUnderTheRegionWhereverThePointerWentButThePanel)
{
    WheelTarget target;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    X11SyntheticScroller scroller(X11Connection::application());
    ASSERT_TRUE(scroller.isAvailable());
    ScrollDriver driver(scroller, Scheduler::system());
    xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
    driver.begin(region, panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroller.pointerPosition() == region.center(); }, 5000));

    std::optional<ScrollDriver::StepOutcome> outcome;
    driver.step(3, [&](ScrollDriver::StepOutcome o, int) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    EXPECT_EQ(*outcome, ScrollDriver::StepOutcome::scrolled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.down == 3; }, 5000)) << target.down;

    // The user takes the pointer elsewhere: it is brought back, and the clicks still reach the
    // program under the region.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("900"), QStringLiteral("800")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroller.pointerPosition() == QPoint(900, 800); }, 5000));
    outcome.reset();
    driver.step(2, [&](ScrollDriver::StepOutcome o, int) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    EXPECT_EQ(*outcome, ScrollDriver::StepOutcome::scrolled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.down == 5; }, 5000)) << target.down;

    // Over the heads-up panel nothing is sent and the pointer stays where the user put it.
    xdotool({QStringLiteral("mousemove"), QString::number(panel.center().x()), QString::number(panel.center().y())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroller.pointerPosition() == panel.center(); }, 5000));
    outcome.reset();
    driver.step(2, [&](ScrollDriver::StepOutcome o, int) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    EXPECT_EQ(*outcome, ScrollDriver::StepOutcome::pointerOverPanel);
    QTest::qWait(100);
    EXPECT_EQ(target.down, 5);
    EXPECT_EQ(scroller.pointerPosition(), panel.center());
}

TEST(ScrollInputX11, RawWheelAndKeyPressesAreSeenOnTheRoot)
{
    WheelTarget target;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    // xdotool is an XTest client like ourselves, so this monitor is told to report synthetic input.
    X11InputMonitor monitor(X11InputMonitor::Synthetic::report);
    std::vector<InputMonitor::Wheel> wheels;
    std::vector<Qt::Key> keys;
    monitor.setWheelCallback([&](InputMonitor::Wheel wheel) { wheels.push_back(wheel); });
    monitor.setKeyCallback([&](Qt::Key key) { keys.push_back(key); });
    ASSERT_TRUE(monitor.start());
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
    xdotool({QStringLiteral("click"), QStringLiteral("5")});
    xdotool({QStringLiteral("click"), QStringLiteral("4")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    xdotool({QStringLiteral("key"), QStringLiteral("KP_Enter")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return wheels.size() == 2 && keys.size() >= 2; }, 5000));
    EXPECT_EQ(wheels, (std::vector<InputMonitor::Wheel>{InputMonitor::Wheel::down, InputMonitor::Wheel::up}));
    EXPECT_EQ(keys, (std::vector<Qt::Key>{Qt::Key_Return, Qt::Key_Enter})) << "both finish a capture";
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());
}

TEST(ScrollInputX11, SyntheticInputIsNotTakenForTheUsers)
{
    WheelTarget target;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    X11InputMonitor monitor;
    int reports = 0;
    monitor.setWheelCallback([&](InputMonitor::Wheel) { ++reports; });
    monitor.setKeyCallback([&](Qt::Key) { ++reports; });
    ASSERT_TRUE(monitor.start());
    X11SyntheticScroller scroller(X11Connection::application());
    scroller.movePointer(region.center());
    const int before = target.down;
    scroller.wheelDown();
    xdotool({QStringLiteral("click"), QStringLiteral("5")});
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    // The clicks did arrive; the monitor just does not count them as the user's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.down == before + 2; }, 5000));
    QTest::qWait(150);
    EXPECT_EQ(reports, 0);
}
