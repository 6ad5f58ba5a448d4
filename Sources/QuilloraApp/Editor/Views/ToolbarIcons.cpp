#include "Editor/Views/ToolbarIcons.h"

#include "Support/Fonts.h"

#include <QPainter>
#include <QPixmap>

namespace quillora {

QIcon toolbarIcon(const QString& symbolName, int size, const QColor& color)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color);
    painter.setFont(Fonts::make(size * 0.62, FontWeight::bold));
    const QString letter = symbolName.left(1).toUpper();
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, letter);
    return QIcon(pixmap);
}

} // namespace quillora
