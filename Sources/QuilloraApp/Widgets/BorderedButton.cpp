/*
 * A push button that paints itself from theme colours, with an optional symbol before its text.
 * The setters store a look and ask for a repaint, a new layout or both, depending on what the
 * value affects. sizeHint and paintEvent measure the text and symbol in the same way, so the
 * painted content fits the size the layout was asked for. Hover is tracked by the enter and leave
 * events, while pressed, focus and enabled states come from Qt.
 */
#include "Widgets/BorderedButton.h"

#include "Localization/Fonts.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillora {
namespace {
constexpr double symbolSpacing = 5;
} // namespace

BorderedButton::BorderedButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void BorderedButton::setTone(Tone tone)
{
    m_tone = tone;
    update();
}

void BorderedButton::setBordered(bool bordered)
{
    m_bordered = bordered;
    update();
}

void BorderedButton::setPadding(double horizontal, double vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
    // Padding enters only the size hint, since painting centres the content in whatever size the
    // button has; the layout therefore has to ask again.
    updateGeometry();
}

void BorderedButton::setCornerRadius(double radius)
{
    m_radius = radius;
    update();
}

void BorderedButton::setSymbol(const QString& symbolName)
{
    // An unchanged name costs neither a layout pass nor a repaint.
    if (m_symbol == symbolName)
        return;
    m_symbol = symbolName;
    updateGeometry();
    update();
}

QColor BorderedButton::foreground() const
{
    using QuilloraTheme::ColorRole;
    // The colour is looked up on each call and not stored, so a repaint is enough to pick up a
    // changed tone.
    switch (m_tone) {
    case Tone::normal: return QuilloraTheme::color(ColorRole::text);
    case Tone::secondary: return QuilloraTheme::color(ColorRole::secondaryText);
    case Tone::destructive: return QuilloraTheme::color(ColorRole::destructive);
    }
    return QuilloraTheme::color(ColorRole::text);
}

double BorderedButton::symbolSize() const
{
    if (m_symbol.isEmpty())
        return 0;
    // As tall as the text's ascent, so the symbol lines up with the capitals beside it.
    const double size = std::round(Fonts::metrics(font()).ascent());
    // The pixmap is fetched only to learn whether there is one, so ratio 1 will do. Zero means no
    // symbol, and callers then drop the spacing as well.
    return SymbolImage::pixmap(m_symbol, size, foreground(), 1).isNull() ? 0 : size;
}

QSize BorderedButton::sizeHint() const
{
    const QSizeF textSize = Fonts::measureLine(text(), font());
    const double symbol = symbolSize();
    // Text 40 wide and 16 high, a symbol of 12 and padding of 10 and 4 give 40 + 12 + 5 + 20 = 77
    // by 16 + 8 = 24.
    const double width = textSize.width() + (symbol > 0 ? symbol + symbolSpacing : 0) + 2 * m_horizontal;
    const double height = std::max(textSize.height(), symbol) + 2 * m_vertical;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QSize BorderedButton::minimumSizeHint() const
{
    // Keeps layouts from squeezing the button below its full text and padding.
    return sizeHint();
}

void BorderedButton::paintEvent(QPaintEvent*)
{
    using QuilloraTheme::ColorRole;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    // Half a pixel in on each side, so the one-pixel border, centred on its path, fills whole
    // pixels and is not cut off at the widget's edge.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_radius, m_radius);
    const QColor ink = foreground();
    if (m_bordered) {
        painter.fillPath(shape, QuilloraTheme::color(ColorRole::card));
        QPen border(QuilloraTheme::color(ColorRole::divider), 1);
        border.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(shape, border);
    }
    // Hover and press tint the face with the text's own colour, so a red button reddens.
    if (isEnabled() && (isDown() || m_hovered))
        painter.fillPath(shape, QuilloraTheme::withOpacity(ink, isDown() ? 0.16 : 0.08));
    if (hasFocus()) {
        QPen focus(QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::accent), 0.6), 1.5);
        focus.setJoinStyle(Qt::RoundJoin);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        // Drawn over the face and one pixel further in; the radius shrinks by the same pixel to
        // keep the corners parallel to the border.
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), m_radius - 1, m_radius - 1);
    }

    const QSizeF textSize = Fonts::measureLine(text(), font());
    const double symbol = symbolSize();
    const double contentWidth = textSize.width() + (symbol > 0 ? symbol + symbolSpacing : 0);
    // In a button 100 wide the centre is 50, so content of 57 starts at 21.5, and the text follows
    // a 12-pixel symbol at 38.5.
    double x = bounds.center().x() - contentWidth / 2;
    if (symbol > 0) {
        // Fetched at the widget's own pixel ratio to stay sharp, then drawn from its full pixel
        // area into the logical square.
        const QPixmap image = SymbolImage::pixmap(m_symbol, symbol, ink, devicePixelRatioF());
        painter.drawPixmap(QRectF(x, bounds.center().y() - symbol / 2, symbol, symbol), image, QRectF(image.rect()));
        x += symbol + symbolSpacing;
    }
    painter.setFont(font());
    painter.setPen(ink);
    painter.drawText(QRectF(x, bounds.top(), bounds.right() - x, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

void BorderedButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BorderedButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quillora
