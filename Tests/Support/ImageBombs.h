#pragma once

// Small files that declare images far larger than the data they hold, made at test time.
#include "Platform/HeifEncoder.h"
#include "Platform/HeifGridWriter.h"
#include "Platform/PngEncoder.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace quillora::test {

// The CRC-32 of PNG chunks.
inline std::uint32_t pngCrc(const char* data, qsizetype size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= std::uint8_t(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims the size, with the image data of an 8 x 8 picture.
inline QByteArray pngClaiming(int width, int height)
{
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(qRgb(30, 120, 200));
    QByteArray png = PngEncoder::encode(small).value_or(QByteArray());
    const auto putBig32 = [&png](qsizetype at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char(value >> (24 - 8 * i));
    };
    putBig32(16, std::uint32_t(width));
    putBig32(20, std::uint32_t(height));
    putBig32(29, pngCrc(png.constData() + 12, 17));
    return png;
}

inline QByteArray heicTile(QRgb colour)
{
    QImage tile(64, 64, QImage::Format_RGB32);
    tile.fill(colour);
    return HeifEncoder::encode(tile, 0.5).value_or(QByteArray());
}

// A 2 x 2 grid of 64-pixel tiles whose description claims the canvas size (below 65536 a side),
// while the grid's declared image size stays 128 x 128. Empty without a HEVC encoder.
inline QByteArray heicGridClaiming(int width, int height)
{
    const QByteArray tile = heicTile(qRgb(20, 90, 160));
    QByteArray grid = HeifGridWriter::assemble({tile, tile, tile, tile}, 2, 2, 64, 64, 128, 128).value_or(QByteArray());
    if (grid.isEmpty())
        return grid;
    const qsizetype description = grid.lastIndexOf("mdat") + 4;
    grid[description + 4] = char(width >> 8);
    grid[description + 5] = char(width);
    grid[description + 6] = char(height >> 8);
    grid[description + 7] = char(height);
    return grid;
}

} // namespace quillora::test
