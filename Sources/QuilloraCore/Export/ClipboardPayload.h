#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillora {

// What a copy would put on the clipboard; every part is optional.
struct ClipboardPayload {
    // PNG of the image to paste.
    std::optional<QByteArray> pngData;
    // TIFF of the same image, its resolution set so that it measures the image's size in points.
    std::optional<QByteArray> tiffData;
    // Rich text with the PNG embedded and the comments below it (RTF).
    std::optional<QByteArray> rtfdData;
    // HTML document of the image and the comments.
    std::optional<QString> html;
    // The numbered comments as plain text.
    std::optional<QString> plainText;
};

} // namespace quillora
