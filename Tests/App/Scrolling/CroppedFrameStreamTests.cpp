// The part of the region's frames a scrolling capture stitches: cut once for a panel placed over
// the region's edge, then again for one the compositor put elsewhere inside what was left.
#include "Scrolling/CroppedFrameStream.h"

#include "Support/FakeRegionFrameStream.h"

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

TEST(CroppedFrameStream, ASecondCutIsMadeInsideTheFirst)
{
    QImage frame(100, 80, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgb(x, y, 0));
    }
    FakeRegionFrameStream inner;
    CroppedFrameStream stream(inner);
    ASSERT_TRUE(stream.start(QRect(0, 0, 100, 80)));
    const auto next = [&] {
        inner.deliver(frame);
        return stream.takeFrame().value_or(QImage());
    };
    EXPECT_EQ(next(), frame) << "whole frames until a part is set";
    stream.setPart(QRect(0, 30, 100, 50));
    EXPECT_EQ(next(), frame.copy(0, 30, 100, 50));
    stream.narrowPart(QRect(40, 0, 60, 50));
    EXPECT_EQ(next(), frame.copy(40, 30, 60, 50));
    stream.setPart(std::nullopt);
    stream.narrowPart(QRect(10, 10, 20, 20));
    EXPECT_EQ(next(), frame.copy(10, 10, 20, 20));
}
