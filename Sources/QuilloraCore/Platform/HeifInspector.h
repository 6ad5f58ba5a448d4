#pragma once

#include <QByteArrayView>
#include <QSize>

#include <cstdint>
#include <optional>

// What a HEIF file will make libheif allocate, read from its boxes before anything is decoded.
// The declared size of the primary image says little: a grid's canvas, an overlay's canvas and
// each coded tile (its sequence parameter set) have sizes of their own.
namespace quillora::HeifInspector {

// False when any image item (primary, tile, thumbnail, alpha or depth plane), any grid or
// overlay canvas, or any HEVC bitstream's picture size is beyond the limits, or when the boxes
// that say so cannot be read.
bool decodedSizesWithin(QByteArrayView file, std::int64_t maxPixels, std::int64_t maxSide);

// The resolution in dots per inch of the file's Exif block (XResolution, YResolution and their
// unit), or none.
std::optional<std::pair<double, double>> exifResolution(QByteArrayView exif);
// The smallest Exif block that says a resolution in dots per inch (XResolution, YResolution,
// ResolutionUnit inch; big-endian TIFF), without HEIF's four-byte offset before it.
QByteArray exifForResolution(double dotsPerInch);

} // namespace quillora::HeifInspector
