#include "Widgets/SymbolImage.h"

namespace quillora::SymbolImage {

QPixmap pixmap(const QString& symbolName, double size, const QColor& colour, double devicePixelRatio)
{
    Q_UNUSED(symbolName);
    Q_UNUSED(size);
    Q_UNUSED(colour);
    Q_UNUSED(devicePixelRatio);
    return {};
}

QIcon icon(const QString& symbolName, double size, const QColor& colour)
{
    const QPixmap image = pixmap(symbolName, size, colour, 1);
    return image.isNull() ? QIcon() : QIcon(image);
}

} // namespace quillora::SymbolImage
