#pragma once

#include "Export/EncodedImage.h"
#include "Platform/ExportImageFormat.h"

#include <QImage>

#include <optional>

// Encodes every image the program writes: the library's files and thumbnails, saved and dragged
// exports, and the clipboard's PNG. Synchronous; safe on any thread.
namespace quillora::ImageEncoder {

// The image in the format (quality from 0 to 1; every caller passes 0.9, PNG ignores it). Tries,
// in order: PNG: our encoder, then Qt's writer; JPEG: the platform encoder, then Qt's writer on a
// plain bitmap; HEIC: libheif, then PNG; WebP: libwebp, then cwebp, then PNG. `format` of the
// result says what was really produced. None only when every try failed.
std::optional<EncodedImage> encode(const QImage& image, ExportImageFormat format, double jpegQuality);

// Whether WebP can be written by the platform encoder or by cwebp.
bool isWebPEncodingAvailable();

} // namespace quillora::ImageEncoder
