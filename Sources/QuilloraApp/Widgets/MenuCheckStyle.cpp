/*
 * Changes two details of how menus are drawn and hands everything else to the base style. The
 * check indicator becomes an icon tinted from the option's palette, while a destructive item is
 * still drawn by the base style, from a copy of its option with other text colours, so its layout
 * stays as the base style makes it.
 */
#include "Widgets/MenuCheckStyle.h"

#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolImage.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>

namespace quillora {

void MenuCheckStyle::install()
{
    // QApplication takes ownership of the style, so nothing here deletes it.
    QApplication::setStyle(new MenuCheckStyle);
}

void MenuCheckStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    // The same element is drawn for ordinary check boxes, which keep the base look.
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
    // mark.size() counts device pixels: at a ratio of 2, a mark 32 pixels wide is centred as 16
    // logical units.
    const QSizeF size = QSizeF(mark.size()) / mark.devicePixelRatio();
    painter->drawPixmap(QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), mark);
}

void MenuCheckStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // The option carries no QAction, so the action is looked up at the centre of the item's
    // rectangle.
    const QAction* action = menu && item && element == CE_MenuItem ? menu->actionAt(item->rect.center()) : nullptr;
    if (!action || !action->property("destructive").toBool()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem destructive = *item;
    const QColor red = QuilloraTheme::color(QuilloraTheme::ColorRole::destructive);
    // The Disabled group is left out, so a disabled destructive item keeps its usual disabled
    // colour.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            destructive.palette.setColor(group, role, red);
    QProxyStyle::drawControl(element, &destructive, painter, widget);
}

} // namespace quillora
