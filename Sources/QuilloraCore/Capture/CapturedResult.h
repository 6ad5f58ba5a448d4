#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace quillora {

// The outcome of any capture: the pixels, pixels per point, and a title for window captures.
struct CapturedResult {
    QImage image;
    double scaleFactor = 1;
    std::optional<QString> suggestedTitle;
};

} // namespace quillora
