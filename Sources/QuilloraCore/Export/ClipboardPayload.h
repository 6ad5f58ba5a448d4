#pragma once

#include "Platform/DeferredFlavour.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillora {

// What a copy would put on the clipboard; every part is optional.
struct ClipboardPayload {
    // PNG of the image to paste.
    std::optional<QByteArray> pngData;
    // TIFF of the same image at the PNG's resolution, made once when the item is set or first asked
    // for: uncompressed, it is as large as the bitmap.
    std::optional<DeferredFlavour> tiff;
    // Rich text with the PNG embedded and the comments below it (RTF).
    std::optional<QByteArray> rtfdData;
    // HTML document of the image and the comments.
    std::optional<QString> html;
    // The numbered comments as plain text.
    std::optional<QString> plainText;
};

} // namespace quillora
