#include "Platform/JpegEncoder.h"

#include "Platform/EncoderQuality.h"
#include "Platform/QtImageIO.h"
#include "Rendering/ParallelFor.h"

#include <QColorSpace>

#include <QThread>

#include <algorithm>
#include <vector>

namespace quillora::JpegEncoder {

namespace {

// Where the parts of one Qt-written JPEG lie: the frame header and the entropy-coded scan.
struct JpegLayout {
    qsizetype sofOffset = -1; // the SOF0 marker
    qsizetype scanStart = -1; // first byte after the SOS header
    qsizetype scanEnd = -1; // the EOI marker
    int mcuWidth = 8;
    int mcuHeight = 8;
};

int readU16(const QByteArray& data, qsizetype at)
{
    return (std::uint8_t(data[at]) << 8) | std::uint8_t(data[at + 1]);
}

// Accepts only what Qt's writer makes: one baseline frame, one scan, no restart markers.
std::optional<JpegLayout> parseLayout(const QByteArray& data)
{
    JpegLayout layout;
    if (data.size() < 4 || std::uint8_t(data[0]) != 0xFF || std::uint8_t(data[1]) != 0xD8)
        return std::nullopt;
    qsizetype at = 2;
    while (at + 4 <= data.size()) {
        if (std::uint8_t(data[at]) != 0xFF)
            return std::nullopt;
        const std::uint8_t marker = std::uint8_t(data[at + 1]);
        const int length = readU16(data, at + 2);
        if (length < 2 || at + 2 + length > data.size())
            return std::nullopt;
        if (marker == 0xC0) {
            layout.sofOffset = at;
            const int components = std::uint8_t(data[at + 9]);
            int maxH = 1, maxV = 1;
            for (int c = 0; c < components && at + 11 + 3 * c < data.size(); ++c) {
                const std::uint8_t sampling = std::uint8_t(data[at + 11 + 3 * c]);
                maxH = std::max(maxH, sampling >> 4);
                maxV = std::max(maxV, sampling & 0x0F);
            }
            layout.mcuWidth = 8 * maxH;
            layout.mcuHeight = 8 * maxV;
        } else if (marker == 0xDD || (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8)) {
            return std::nullopt; // restart interval already set, or not a baseline frame
        } else if (marker == 0xDA) {
            layout.scanStart = at + 2 + length;
            break;
        }
        at += 2 + length;
    }
    if (layout.sofOffset < 0 || layout.scanStart < 0 || data.size() < layout.scanStart + 2)
        return std::nullopt;
    layout.scanEnd = data.size() - 2;
    if (std::uint8_t(data[layout.scanEnd]) != 0xFF || std::uint8_t(data[layout.scanEnd + 1]) != 0xD9)
        return std::nullopt;
    // A marker inside the scan (other than stuffed 0xFF00) would mean restarts or a second scan.
    const char* scan = data.constData();
    for (qsizetype i = layout.scanStart; i + 1 < layout.scanEnd; ++i)
        if (std::uint8_t(scan[i]) == 0xFF && std::uint8_t(scan[i + 1]) != 0x00)
            return std::nullopt;
    return layout;
}

// Rows [top, top + height) of the image, sharing its pixels.
QImage strip(const QImage& image, int top, int height)
{
    QImage part(image.constScanLine(top), image.width(), height, image.bytesPerLine(), image.format());
    part.setDotsPerMeterX(image.dotsPerMeterX());
    part.setDotsPerMeterY(image.dotsPerMeterY());
    if (top == 0)
        part.setColorSpace(image.colorSpace());
    return part;
}

std::optional<QByteArray> encodeStrips(const QImage& image, int quality, int threads)
{
    // The sampling decides the strip height: find it from a small strip first.
    const std::optional<QByteArray> probe =
        QtImageIO::write(strip(image, 0, std::min(image.height(), 16)), "jpeg", quality);
    if (!probe)
        return std::nullopt;
    const std::optional<JpegLayout> probeLayout = parseLayout(*probe);
    if (!probeLayout)
        return std::nullopt;
    const int mcuHeight = probeLayout->mcuHeight;
    const int mcuColumns = (image.width() + probeLayout->mcuWidth - 1) / probeLayout->mcuWidth;

    // The restart interval counts MCUs in 16 bits: strips hold whole MCU rows and at most 65535 MCUs.
    const int mcuRows = (image.height() + mcuHeight - 1) / mcuHeight;
    int stripMcuRows = std::max(1, (mcuRows + threads - 1) / threads);
    stripMcuRows = std::min(stripMcuRows, std::max(1, 65535 / mcuColumns));
    if (mcuColumns > 65535)
        return std::nullopt;
    const int stripHeight = stripMcuRows * mcuHeight;
    const int stripCount = (image.height() + stripHeight - 1) / stripHeight;

    std::vector<std::optional<QByteArray>> parts(static_cast<std::size_t>(stripCount));
    parallelFor(stripCount, 1, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const int top = i * stripHeight;
            parts[std::size_t(i)] =
                QtImageIO::write(strip(image, top, std::min(stripHeight, image.height() - top)), "jpeg", quality);
        }
    });

    std::vector<JpegLayout> layouts;
    for (const std::optional<QByteArray>& part : parts) {
        const std::optional<JpegLayout> layout = part ? parseLayout(*part) : std::nullopt;
        if (!layout)
            return std::nullopt;
        layouts.push_back(*layout);
    }

    // The first strip's headers with the full height and a restart interval, then every strip's
    // scan, each but the last followed by the next restart marker RST0...RST7 in turn.
    const QByteArray& first = *parts[0];
    QByteArray joined = first.left(layouts[0].scanStart);
    const qsizetype heightAt = layouts[0].sofOffset + 5;
    joined[heightAt] = char(image.height() >> 8);
    joined[heightAt + 1] = char(image.height() & 0xFF);
    const int interval = stripMcuRows * mcuColumns;
    const char dri[] = {char(0xFF), char(0xDD), 0, 4, char(interval >> 8), char(interval & 0xFF)};
    joined.insert(layouts[0].sofOffset, dri, sizeof dri);
    qsizetype total = joined.size() + 2;
    for (int i = 0; i < stripCount; ++i)
        total += layouts[std::size_t(i)].scanEnd - layouts[std::size_t(i)].scanStart + 2;
    joined.reserve(total);
    for (int i = 0; i < stripCount; ++i) {
        const QByteArray& part = *parts[std::size_t(i)];
        const JpegLayout& layout = layouts[std::size_t(i)];
        joined.append(part.constData() + layout.scanStart, layout.scanEnd - layout.scanStart);
        if (i + 1 < stripCount) {
            const char restart[] = {char(0xFF), char(0xD0 + i % 8)};
            joined.append(restart, 2);
        }
    }
    joined.append("\xFF\xD9", 2);
    return joined;
}

} // namespace

std::optional<QByteArray> encode(const QImage& image, double quality)
{
    if (image.isNull())
        return std::nullopt;
    const int percent = EncoderQuality::percent(quality);
    const int threads = std::max(1, QThread::idealThreadCount());
    constexpr qint64 kParallelPixels = qint64(1) << 20;
    // Strips share the image's pixels but not a colour table, so indexed images take one pass.
    if (threads > 1 && image.colorCount() == 0 && qint64(image.width()) * image.height() >= kParallelPixels
        && image.height() >= 64) {
        if (std::optional<QByteArray> joined = encodeStrips(image, percent, threads))
            return joined;
    }
    return QtImageIO::write(image, "jpeg", percent);
}

} // namespace quillora::JpegEncoder
