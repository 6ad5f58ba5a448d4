// Frames of a screen-cast stream: byte orders, padded rows, the region's crop and its stream.
#include "Platform/Portal/StreamFrameCopy.h"
#include "Platform/Portal/StreamPlacement.h"
#include "Support/FakeCapturePlatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quillora {
namespace {

// A 4 x 3 frame whose pixel (x, y) is red 10x+y+1, green 100+x, blue 200+y, its fourth byte 0
// as a screen cast's x formats leave it, in rows padded to stride bytes.
std::vector<std::uint8_t> frameBytes(StreamPixelOrder order, int stride)
{
    // The filler 0xEE (238) lies outside every channel's range, so padding read as pixels cannot
    // pass for a colour.
    std::vector<std::uint8_t> bytes(std::size_t(stride) * 3, 0xEE);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Red runs from 1 to 33, green from 100 to 103 and blue from 200 to 202. The ranges do
            // not overlap, so swapped channels show, and red differs for every pixel, so a shifted
            // row or column does too. Pixel (3, 2) is 33, 103, 202.
            const std::uint8_t r = std::uint8_t(10 * x + y + 1), g = std::uint8_t(100 + x), b = std::uint8_t(200 + y);
            std::uint8_t* p = bytes.data() + y * stride + 4 * x;
            // The fourth byte is 0 in the x orders and 0x80 in the alpha orders. Neither is
            // opaque, so a copy that passes it through is caught.
            switch (order) {
            case StreamPixelOrder::bgrx: p[0] = b, p[1] = g, p[2] = r, p[3] = 0; break;
            case StreamPixelOrder::rgbx: p[0] = r, p[1] = g, p[2] = b, p[3] = 0; break;
            case StreamPixelOrder::xrgb: p[0] = 0, p[1] = r, p[2] = g, p[3] = b; break;
            case StreamPixelOrder::xbgr: p[0] = 0, p[1] = b, p[2] = g, p[3] = r; break;
            case StreamPixelOrder::bgra: p[0] = b, p[1] = g, p[2] = r, p[3] = 0x80; break;
            case StreamPixelOrder::rgba: p[0] = r, p[1] = g, p[2] = b, p[3] = 0x80; break;
            case StreamPixelOrder::argb: p[0] = 0x80, p[1] = r, p[2] = g, p[3] = b; break;
            case StreamPixelOrder::abgr: p[0] = 0x80, p[1] = b, p[2] = g, p[3] = r; break;
            }
        }
    }
    return bytes;
}

TEST(StreamFrameCopy, EveryByteOrderAndPaddedStrideGivesOpaqueRgb32OfTheCrop)
{
    for (const StreamPixelOrder order :
         {StreamPixelOrder::bgrx, StreamPixelOrder::bgra, StreamPixelOrder::rgbx, StreamPixelOrder::rgba,
          StreamPixelOrder::xrgb, StreamPixelOrder::argb, StreamPixelOrder::xbgr, StreamPixelOrder::abgr}) {
        // Four pixels of four bytes fill a stride of 16 exactly; 24 leaves eight bytes of padding
        // after each row.
        for (const int stride : {16, 24}) {
            SCOPED_TRACE(testing::Message() << "order " << int(order) << ", stride " << stride);
            const std::vector<std::uint8_t> bytes = frameBytes(order, stride);
            const std::optional<QImage> image =
                copyStreamFrame(bytes.data(), bytes.size(), QSize(4, 3), stride, order, QRect(1, 1, 3, 2));
            ASSERT_TRUE(image.has_value());
            EXPECT_EQ(image->format(), QImage::Format_RGB32);
            // The size must hold before the loops below read the scan lines directly.
            ASSERT_EQ(image->size(), QSize(3, 2));
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 3; ++x) {
                    // Read from the raw scan line, since QImage::pixel() reports RGB32 as opaque
                    // whatever the fourth byte holds.
                    const QRgb pixel = reinterpret_cast<const QRgb*>(image->constScanLine(y))[x];
                    // The added ones undo the crop's offset: image pixel (0, 0) is frame pixel (1,
                    // 1), so red is 10 + 1 + 1 = 12, green 101 and blue 201.
                    EXPECT_EQ(pixel, qRgba(10 * (x + 1) + (y + 1) + 1, 100 + x + 1, 200 + y + 1, 0xFF))
                        << "at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(StreamFrameCopy, CropsOutsideTheFrameAndShortBuffersGiveNone)
{
    const std::vector<std::uint8_t> bytes = frameBytes(StreamPixelOrder::bgrx, 16);
    // Frame size and byte order stay fixed, so each case below differs from the accepted one in a
    // single argument.
    const auto copy = [&bytes](std::size_t size, int stride, QRect crop) {
        return copyStreamFrame(bytes.data(), size, QSize(4, 3), stride, StreamPixelOrder::bgrx, crop);
    };
    // The whole frame is accepted, which shows that the refusals after it come from the changed
    // argument.
    EXPECT_TRUE(copy(bytes.size(), 16, QRect(0, 0, 4, 3)).has_value());
    // The crop ends at column 2 + 3 = 5 of a frame four wide. It is refused, not trimmed.
    EXPECT_FALSE(copy(bytes.size(), 16, QRect(2, 0, 3, 3)).has_value()) << "past the right edge";
    EXPECT_FALSE(copy(bytes.size(), 16, QRect(0, -1, 4, 2)).has_value()) << "above the top";
    EXPECT_FALSE(copy(bytes.size(), 16, QRect()).has_value());
    EXPECT_FALSE(copy(bytes.size(), 12, QRect(0, 0, 4, 3)).has_value()) << "a stride shorter than a row";
    // The frame needs 16 * 3 = 48 bytes, and 47 are offered.
    EXPECT_FALSE(copy(bytes.size() - 1, 16, QRect(0, 0, 4, 3)).has_value()) << "a buffer one byte short";
    // Size, stride and crop would all be accepted here, so only the null pointer can cause the
    // refusal.
    EXPECT_FALSE(copyStreamFrame(nullptr, 48, QSize(4, 3), 16, StreamPixelOrder::bgrx, QRect(0, 0, 1, 1)));
}

TEST(StreamFrameCopy, TheCropScalesLogicalRegionsToFramePixelsAndKeepsTheWantedSize)
{
    // The region and the stream size are in logical units, while the frame, the wanted size and
    // the crop are in frame pixels. The scale is frame over stream: for the 2x monitor 2560 / 1280
    // = 2, so x is 100.5 * 2 = 201. At the edge, 1520.4 + 400 would pass 1920, so the crop starts
    // at 1520 and keeps its width. Only a region larger than the frame loses size, as 2000 rows
    // become 1080. An empty frame gives an empty crop.
    struct Row {
        const char* what;
        QRectF logical;
        QSizeF stream;
        QSize frame;
        QSize wanted;
        QRect crop;
    } const rows[] = {
        {"scale 1", {100, 50, 400, 300}, {1920, 1080}, {1920, 1080}, {400, 300}, {100, 50, 400, 300}},
        {"a 2x monitor", {100.5, 50, 400, 300}, {1280, 720}, {2560, 1440}, {800, 600}, {201, 100, 800, 600}},
        {"rounding past the edge moves it in",
         {1520.4, 780.4, 400, 300},
         {1920, 1080},
         {1920, 1080},
         {400, 300},
         {1520, 780, 400, 300}},
        {"a region taller than the frame",
         {0, 0, 100, 2000},
         {1920, 1080},
         {1920, 1080},
         {100, 2000},
         {0, 0, 100, 1080}},
        {"no frame yet", {0, 0, 10, 10}, {1920, 1080}, {}, {10, 10}, {}},
    };
    // The comparison is exact, so a crop that is one pixel off fails.
    for (const Row& row : rows)
        EXPECT_EQ(streamCrop(row.logical, row.stream, row.frame, row.wanted), row.crop) << row.what;
}

TEST(StreamPlacement, ARegionFindsTheStreamOfItsMonitorInLogicalCoordinates)
{
    // Regions are given in device pixels across both screens, while the streams below carry
    // logical positions and sizes. The display list is what links the two.
    const std::vector<DisplayInfo> displays = test::screenBesideATwiceScaledOne();
    using Stream = PortalScreenCastSession::Stream;
    const QList<Stream> placed{{7, QPoint(0, 0), QSize(1920, 1080)}, {8, QPoint(1920, 0), QSize(1280, 720)}};

    EXPECT_EQ(placeInStreams(placed, displays, QRect(100, 200, 300, 400)),
              (StreamPlace{7, QRectF(100, 200, 300, 400), QSizeF(1920, 1080)}));
    // The region is taken relative to its screen and halved: (2020 - 1920) / 2 = 50, 200 / 2 =
    // 100, and 600 x 400 becomes 300 x 200.
    EXPECT_EQ(placeInStreams(placed, displays, QRect(2020, 200, 600, 400)),
              (StreamPlace{8, QRectF(50, 100, 300, 200), QSizeF(1280, 720)}));
    EXPECT_EQ(placeInStreams(placed, displays, QRect(5000, 0, 10, 10)), std::nullopt) << "off every screen";
    // A lone stream is not taken for the region's monitor when its position says it belongs to
    // another one.
    EXPECT_EQ(placeInStreams({placed.front()}, displays, QRect(2020, 200, 600, 400)), std::nullopt)
        << "its monitor was not shared";
    // Without positions one stream is the monitor under the region; two cannot be told apart.
    EXPECT_EQ(placeInStreams({Stream{9, std::nullopt, std::nullopt}}, displays, QRect(2020, 200, 600, 400)),
              (StreamPlace{9, QRectF(50, 100, 300, 200), QSizeF(1280, 720)}));
    EXPECT_EQ(placeInStreams({Stream{9, std::nullopt, std::nullopt}, Stream{10, std::nullopt, std::nullopt}}, displays,
                             QRect(100, 200, 300, 400)),
              std::nullopt);
    // With nothing shared there is no place, even for a region that lies on a screen.
    EXPECT_EQ(placeInStreams({}, displays, QRect(100, 200, 300, 400)), std::nullopt);
}

} // namespace
} // namespace quillora
