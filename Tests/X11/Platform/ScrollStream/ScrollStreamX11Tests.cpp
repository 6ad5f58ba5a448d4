// The region stream against a real X server (Xvfb): frames of a window of known content.
#include "Platform/X11/X11RegionFrameStream.h"
#include "Platform/X11/X11RegionGrabber.h"
#include "Support/Error.h"

#include "Support/ExpectedMatchers.h"
#include "Support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillora;

namespace {

// An override-redirect window at a fixed place: left half red, right half blue, and a black
// bar whose row the test moves.
class PatternWindow final : public QWidget {
public:
    PatternWindow()
    {
        // Bypassing the window manager keeps it from moving or framing the window, so its pixels
        // lie exactly at the root rectangle the tests stream.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(QRect(100, 120, 300, 200));
        show();
    }
    void moveBar(int row)
    {
        m_bar = row;
        // Painted at once instead of queued as update() would; the stream may still deliver an
        // older frame, so callers wait for the new look.
        repaint();
    }
    // Drawn by the same paintInto as the window, so it follows the bar's current row.
    QImage expected() const
    {
        QImage image(300, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        paintInto(painter);
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintInto(painter);
    }

private:
    void paintInto(QPainter& painter) const
    {
        painter.fillRect(0, 0, 150, 200, QColor(220, 20, 30));
        painter.fillRect(150, 0, 150, 200, QColor(20, 40, 210));
        // Last, so that the bar covers both halves: rows 20 to 29 at first, 150 to 159 after
        // moveBar(150).
        painter.fillRect(0, m_bar, 300, 10, Qt::black);
    }
    int m_bar = 20;
};

// Both sides go to RGB32 first, so a difference in pixel format alone does not count. A null
// image, as before the first frame, fails on size.
bool sameImage(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(RegionStreamX11, StreamsTheRegionAndFollowsItsContent)
{
    PatternWindow window;
    X11RegionFrameStream stream;
    ASSERT_TRUE(stream.start(QRect(100, 120, 300, 200)));
    EXPECT_TRUE(stream.isRunning());
    QImage last;
    const auto shows = [&](const QImage& expected) {
        return QTest::qWaitFor(
            [&] {
                // Taking a frame empties the slot, so the latest one is kept for polls that find
                // nothing new.
                if (std::optional<QImage> frame = stream.takeFrame())
                    last = *frame;
                return sameImage(last, expected);
            },
            5000);
    };
    ASSERT_TRUE(shows(window.expected()));
    EXPECT_EQ(last.format(), QImage::Format_RGB32);
    EXPECT_EQ(qAlpha(last.pixel(10, 100)), 255);
    test::saveForInspection(last, QStringLiteral("region-stream-frame"));

    window.moveBar(150);
    EXPECT_TRUE(shows(window.expected()));

    // At most 20 frames a second, however often the slot is looked at.
    stream.drain();
    int frames = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) {
        if (stream.takeFrame())
            ++frames;
        // Runs the event loop and looks up to some 500 times in the second, so the stream's own
        // pace limits the count.
        QTest::qWait(2);
    }
    // Twenty intervals of 50 ms can touch 21 frames; the lower bound of half the rate leaves room
    // for a slow machine.
    EXPECT_LE(frames, 21);
    EXPECT_GE(frames, 10);

    stream.stop();
    EXPECT_FALSE(stream.isRunning());
    EXPECT_FALSE(stream.failure());
    // Three frame intervals, long enough for a late frame to turn up.
    QTest::qWait(150);
    EXPECT_FALSE(stream.takeFrame()) << "a stopped stream delivered a frame";
}

TEST(RegionStreamX11, ARestartDeliversOnlyTheNewRegion)
{
    PatternWindow window;
    X11RegionFrameStream stream;
    ASSERT_TRUE(stream.start(QRect(100, 120, 300, 200)));
    // The first region must have delivered before the restart, which comes without a stop() in
    // between.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stream.takeFrame().has_value(); }, 5000));
    ASSERT_TRUE(stream.start(QRect(100, 120, 150, 100)));
    // Several frames, since one left over from the old region would show by its 300 x 200 size.
    for (int i = 0; i < 5; ++i) {
        std::optional<QImage> frame;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (frame = stream.takeFrame()).has_value(); }, 5000));
        EXPECT_EQ(frame->size(), QSize(150, 100));
    }
}

TEST(RegionStreamX11, RegionsOffTheScreenDoNotStart)
{
    X11RegionFrameStream stream;
    // Reaching past the far edges, starting left of column 0, and zero width: all give the same
    // error.
    for (const QRect& region : {QRect(1900, 1000, 100, 100), QRect(-5, 0, 100, 100), QRect(10, 10, 0, 50)}) {
        const Expected<void> started = stream.start(region);
        ASSERT_THAT(started, test::HasError(ErrorCode::regionStreamRegionOffScreen));
        EXPECT_FALSE(stream.isRunning());
    }
}

TEST(RegionStreamX11, GrabsThroughSharedMemory)
{
    Expected<std::unique_ptr<X11RegionGrabber>> grabber = X11RegionGrabber::open(QRect(0, 0, 64, 48));
    ASSERT_TRUE(grabber);
    // Needs the X server on the same machine, since shared memory does not cross a network.
    EXPECT_TRUE((*grabber)->usesSharedMemory());
    Expected<QImage> first = (*grabber)->grab();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(64, 48));
}
