/*
 * Paints a dashed, rounded panel with a gradient symbol and a line of text over its parent. The
 * widget starts hidden and does not follow its parent's size by itself: the owner calls the
 * placing method when the parent resizes, and shows or hides the panel. Colours are looked up at
 * each paint, so a repaint is enough to pick up new ones.
 */
#include "Editor/Views/DropOverlay.h"

#include "Localization/Fonts.h"
#include "Localization/L10n.h"
#include "Theme/Icons.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"

#include <QImage>
#include <QPainter>

namespace quillora {

DropOverlay::DropOverlay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dropOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void DropOverlay::setUiScale(double scale)
{
    m_uiScale = scale;
    update();
}

void DropOverlay::place()
{
    // A parent of 800 by 600 gives a panel of 764 by 564 at (18, 18); without a parent the
    // geometry stays as it was.
    if (QWidget* area = parentWidget())
        setGeometry(area->rect().adjusted(18, 18, -18, -18));
}

void DropOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the 2.5 pen width, so the outer half of the stroke is not clipped at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
    const QColor fill = QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::scrim), 0.68);
    p.setBrush(fill);
    QPen dash(QuilloraTheme::color(QuilloraTheme::ColorRole::accent), 2.5);
    // Qt counts dashes in pen widths, hence the division: 3.2 widths draw 8 units and 2.4 leave a
    // gap of 6.
    dash.setDashPattern({8 / 2.5, 6 / 2.5});
    p.setPen(dash);
    p.drawRoundedRect(r, 16, 16);
    // The symbol filled with the brand gradient, the text under it, centred as one stack.
    const QFont font = quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, m_uiScale);
    const int side = iconPixels(QuilIconSize::hero, m_uiScale);
    const double textHeight = Fonts::metrics(font).height();
    const double top = r.center().y() - (side + 8 + textHeight) / 2;
    const qreal ratio = devicePixelRatioF();
    // Any opaque colour: the gradient replaces it.
    QImage symbol = Icons::named(QStringLiteral("photo.badge.plus"), side,
                                 QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), ratio)
                        .toImage();
    {
        QPainter tint(&symbol);
        // SourceIn keeps the symbol's alpha and takes the colour from the fill, so the gradient
        // shows only inside its shape.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(QRectF(0, 0, symbol.width(), symbol.height()),
                      QuilloraTheme::primaryGradient(QRectF(0, 0, symbol.width(), symbol.height())));
    }
    p.drawImage(QRectF(r.center().x() - side / 2.0, top, side, side), symbol);
    p.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    p.setFont(font);
    p.drawText(QRectF(r.left(), top + side + 8, r.width(), textHeight), Qt::AlignCenter,
               L10n::t(L10nKey::editorDropToOpen));
}

} // namespace quillora
