#pragma once

#include "Rendering/BitmapLimits.h"

#include <QByteArrayView>
#include <QSize>

#include <cstdint>

// The one set of limits every image reader of the program applies: the bitmap caps of
// BitmapLimits, Qt's reader allowed just as far, and a bound on how many pixels a file of a
// given size can plausibly hold.
namespace quillora::ImageLimits {

// Qt's reader limit in MiB: the largest bitmap we keep at 16 bits per channel (which Qt reads
// before we convert it to 8), so that our own size check is the one that refuses.
inline constexpr int readerAllocationMegabytes = int((BitmapLimits::maxPixels * 8) >> 20);

// Sets QImageReader's allocation limit to readerAllocationMegabytes (Qt's default of 128 MiB
// refuses tall stitched captures). Called where the process starts and by every reader of ours;
// idempotent and thread-safe.
void installReaderLimit();

// Within BitmapLimits' caps.
bool withinLimits(std::int64_t width, std::int64_t height);

// The most pixels a file of the format ("png", "jpeg", "bmp", ..., as QImageReader names it)
// can decode to per byte of the file, for formats whose compression cannot go further; 0 for
// formats without such a bound (WebP, HEIF).
std::int64_t maxPixelsPerByte(QByteArrayView format);

// Whether an image of that size can come from that many bytes of the format: a larger claim is
// a damaged or hostile file that would only allocate memory for pixels it does not hold.
bool plausible(QByteArrayView format, QSize size, std::int64_t fileBytes);

// False for data the format's decoder would fill out with made-up pixels instead of failing: a
// JPEG without its end marker after the last scan (cut short), which Qt reads as grey.
bool complete(QByteArrayView format, QByteArrayView data);

} // namespace quillora::ImageLimits
