// The newest-frame slot between a stream's thread and the main thread.
#include "Capture/NewestFrameSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quillora;

namespace {

// The width doubles as the frame's identity: giving each offer a different one lets a test tell
// which frame came out.
QImage frame(int width)
{
    QImage image(width, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(NewestFrameSlot, KeepsOnlyTheNewestUntakenFrame)
{
    NewestFrameSlot slot;
    const auto generation = slot.beginGeneration();
    EXPECT_FALSE(slot.take());
    EXPECT_TRUE(slot.offer(frame(32), generation));
    EXPECT_TRUE(slot.offer(frame(33), generation));
    EXPECT_EQ(slot.take()->width(), 33);
    EXPECT_FALSE(slot.take());
}

TEST(NewestFrameSlot, FramesOfAnEarlierGenerationAreDropped)
{
    NewestFrameSlot slot;
    const auto first = slot.beginGeneration();
    EXPECT_TRUE(slot.offer(frame(32), first));
    const auto second = slot.beginGeneration();
    EXPECT_FALSE(slot.take()) << "a new generation starts empty";
    // An offer still carrying the first generation's number is refused, and the empty take after
    // it shows that nothing was stored.
    EXPECT_FALSE(slot.offer(frame(34), first));
    EXPECT_FALSE(slot.take());
    EXPECT_TRUE(slot.offer(frame(35), second));
    EXPECT_EQ(slot.take()->width(), 35);
}

TEST(NewestFrameSlot, ConcurrentOffersAndTakesLoseNothingButOlderFrames)
{
    NewestFrameSlot slot;
    const auto generation = slot.beginGeneration();
    const QImage image = frame(40);
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < 5000; ++i)
            (void)slot.offer(image, generation);
        done = true;
    });
    int taken = 0;
    while (!done) {
        if (slot.take())
            ++taken;
    }
    producer.join();
    // The producer may make its last offer after the loop's last take and then set done, which
    // ends the loop with a frame still waiting. Joining first rules out further offers, so this
    // one take empties the slot.
    if (slot.take())
        ++taken;
    // How many offers each take skips depends on scheduling, so only a lower bound holds.
    EXPECT_GE(taken, 1);
    EXPECT_FALSE(slot.take());
}
