#pragma once

#include <QImage>
#include <QString>

namespace quillora {

// An image brought in from a file or the clipboard, turned upright, with the scale it came at
// (2 for a high-resolution source, otherwise 1) and the title of the capture it becomes.
struct ImportedImage {
    QImage image;
    double scaleFactor = 1;
    QString suggestedTitle;
};

} // namespace quillora
