#pragma once

#include "Platform/ExportImageFormat.h"

#include <QByteArray>

namespace quillora {

// Encoded bytes with the format they really are in: a HEIC or WebP request that had to fall back
// comes back as PNG, and callers name files by `format`.
struct EncodedImage {
    QByteArray bytes;
    ExportImageFormat format = ExportImageFormat::png;
};

} // namespace quillora
