/*
 * Checks delayed actions on two schedulers: one whose clock the test moves by hand, and one driven
 * by the Qt event loop. With the manual one, time passes through advance(), so order and
 * cancellation are tested without waiting. The Qt one needs its events processed before an action
 * can run.
 */
#include "Support/ManualScheduler.h"
#include "Support/QtScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace quillora {
namespace {

TEST(ManualScheduler, RunsDueActionsInTimeOrderIncludingOnesScheduledWhileAdvancing)
{
    test::ManualScheduler scheduler;
    std::vector<int> ran;
    scheduler.schedule(300ms, nullptr, [&] { ran.push_back(3); });
    scheduler.schedule(100ms, nullptr, [&] {
        ran.push_back(1);
        // The delay counts from the running action's due time, 100 ms, not from the end of the
        // advance. It is therefore due at 200 ms and runs within the same advance to 250 ms.
        scheduler.schedule(100ms, nullptr, [&] { ran.push_back(2); });
    });
    // Due at the same moment as action 3, so the order of scheduling decides: 3, then 4.
    scheduler.schedule(300ms, nullptr, [&] { ran.push_back(4); });
    scheduler.advance(250ms);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(scheduler.now(), 250ms);
    scheduler.advance(50ms);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ManualScheduler, CancelAndOwnerDestructionDropActions)
{
    test::ManualScheduler scheduler;
    int ran = 0;
    const auto cancelled = scheduler.schedule(10ms, nullptr, [&] { ++ran; });
    auto owner = std::make_unique<QObject>();
    const auto owned = scheduler.schedule(10ms, owner.get(), [&] { ++ran; });
    EXPECT_TRUE(scheduler.isPending(owned));
    scheduler.cancel(cancelled);
    // Destroying the owner must drop its action at once, before any time passes.
    owner.reset();
    EXPECT_FALSE(scheduler.isPending(owned));
    EXPECT_EQ(scheduler.pendingCount(), 0);
    scheduler.advance(1s);
    EXPECT_EQ(ran, 0);
}

TEST(QtScheduler, RunsOnceAfterTheDelayAndNotAfterCancel)
{
    QtScheduler scheduler;
    int ran = 0;
    int cancelledRan = 0;
    const auto task = scheduler.schedule(20ms, nullptr, [&] { ++ran; });
    const auto cancelled = scheduler.schedule(10ms, nullptr, [&] { ++cancelledRan; });
    scheduler.cancel(cancelled);
    EXPECT_TRUE(scheduler.isPending(task));
    QElapsedTimer timer;
    timer.start();
    // The five-second limit ends the test if the action never runs. The cancelled action was due
    // 10 ms earlier, so it would normally have shown itself by the time this loop ends.
    while (ran == 0 && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(cancelledRan, 0);
    EXPECT_FALSE(scheduler.isPending(task));
    EXPECT_GE(scheduler.now(), 20ms);
}

} // namespace
} // namespace quillora
