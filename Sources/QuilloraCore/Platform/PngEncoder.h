#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace quillora::PngEncoder {

// Ordinary 8-bit PNGs (RGB when the image is opaque, else RGBA; a pHYs chunk when the image has a
// resolution, an sRGB or iCCP chunk when it has a colour space) made for speed: one row filter and
// one way of deflating chosen for the content (a thorough match search for screens, Huffman coding
// alone for photographs). Null images and failed allocations give none.

// One thread, libdeflate over the whole image.
std::optional<QByteArray> encode(const QImage& image);

// Bands of rows deflated on several threads (0: one per core, more on a machine whose cores are
// busy) into one zlib stream: each band ends on a byte boundary with a sync flush and starts
// with the previous band's tail as its dictionary, and the checksums are combined.
std::optional<QByteArray> encodeParallel(const QImage& image, int threads = 0);

// The faster of the two for this image and machine: parallel for large images on several cores.
std::optional<QByteArray> encodeFastest(const QImage& image);

} // namespace quillora::PngEncoder
