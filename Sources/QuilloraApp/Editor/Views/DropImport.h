#pragma once

#include <QByteArray>
#include <QStringList>

class QMimeData;

namespace quillora {

// What a drop onto the editor window brings in: local image files by path, else image data.
// A browser's web address is no file: such drops import the image data that comes with them.
struct DropImport {
    QStringList filePaths;
    QByteArray imageData;

    bool isEmpty() const { return filePaths.isEmpty() && imageData.isEmpty(); }

    static DropImport from(const QMimeData& mime);
    // Whether a drag of this data is accepted (the drop overlay shows while it is over the window).
    static bool accepts(const QMimeData& mime);
};

} // namespace quillora
