#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The chunks of a WebP file around its picture, where its metadata lives.
namespace quillora::WebPContainer {

// The file with an EXIF chunk holding the Exif block (TIFF data) after its picture: a simple
// file (one VP8 or VP8L chunk) becomes an extended one, its VP8X header saying the canvas of
// `width` x `height` pixels. None for bytes that are not such a file or already carry Exif.
std::optional<QByteArray> withExif(const QByteArray& webp, const QByteArray& exif, int width, int height);
// The file's Exif block, or empty when it has none or is not a WebP file.
QByteArray exif(QByteArrayView webp);

} // namespace quillora::WebPContainer
