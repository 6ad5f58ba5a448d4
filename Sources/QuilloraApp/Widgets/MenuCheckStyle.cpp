#include "Widgets/MenuCheckStyle.h"

#include "Widgets/SymbolImage.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>

namespace quillora {

void MenuCheckStyle::install()
{
    QApplication::setStyle(new MenuCheckStyle);
}

void MenuCheckStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if (element != PE_IndicatorCheckBox || !qobject_cast<const QMenu*>(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    if (!(option->state & State_On))
        return;
    const QRectF box(option->rect);
    const double side = std::min(box.width(), box.height());
    const QColor colour =
        option->palette.color(option->state & State_Selected ? QPalette::HighlightedText : QPalette::Text);
    const QPixmap mark =
        SymbolImage::pixmap(QStringLiteral("checkmark"), side, colour, painter->device()->devicePixelRatioF());
    const QSizeF size = QSizeF(mark.size()) / mark.devicePixelRatio();
    painter->drawPixmap(QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), mark);
}

} // namespace quillora
