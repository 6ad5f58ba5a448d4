#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace quillora::HeifGridWriter {

// Joins HEIC files of equal-sized tiles, each one opaque HEVC image as libheif writes it, into one
// HEIC file whose primary item is a grid of them ("grid" item, "dimg" references, hidden tiles),
// the way cameras store large photos. Tiles are in row order, each tileWidth x tileHeight; the
// grid is cropped to the output size. A non-empty Exif block (TIFF data, without HEIF's offset)
// describes the grid. None when a tile file is not of the expected form.
std::optional<QByteArray> assemble(const QList<QByteArray>& tileFiles, int columns, int rows, int tileWidth,
                                   int tileHeight, int outputWidth, int outputHeight,
                                   const QByteArray& exif = QByteArray());

} // namespace quillora::HeifGridWriter
