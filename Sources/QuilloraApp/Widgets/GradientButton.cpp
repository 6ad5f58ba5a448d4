/*
 * Measures and paints a button whose content is a row of symbol, text and detail, centred on a
 * gradient. As the width shrinks the detail goes first, then, with word wrap on, the text breaks
 * onto lines and heightForWidth asks for more height. The size functions and paintEvent use the
 * same helpers (symbolSize, textRoom, wraps, wrappedText), so what is painted matches what the
 * layout was told; a change to the row must be made in both.
 */
#include "Widgets/GradientButton.h"

#include "Localization/Fonts.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillora {
namespace {
constexpr double symbolSpacing = 6;
// Shared by measuring and drawing, so that the lines break at the same words in both.
constexpr int wrapFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
} // namespace

GradientButton::GradientButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void GradientButton::setPadding(double horizontal, double vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
    updateGeometry();
}

void GradientButton::setCornerRadius(double radius)
{
    // The radius enters no size, so a repaint is enough.
    m_radius = radius;
    update();
}

void GradientButton::setSymbol(const QString& symbolName)
{
    m_symbol = symbolName;
    updateGeometry();
    update();
}

void GradientButton::setDetail(const QString& detail, const QFont& font)
{
    m_detail = detail;
    m_detailFont = font;
    updateGeometry();
    update();
}

void GradientButton::wrapWords()
{
    m_wordWrap = true;
    // It may narrow to its longest word and grow to the height of its lines.
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setVerticalPolicy(QSizePolicy::Preferred);
    // Layouts ask heightForWidth only of items whose policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    updateGeometry();
}

double GradientButton::textRoom(double width) const
{
    const double symbol = symbolSize();
    // A width of 200 with padding 20 and a symbol of 16 leaves 200 - 40 - 22 = 138.
    return width - 2 * m_horizontal - (symbol > 0 ? symbol + symbolSpacing : 0);
}

bool GradientButton::wraps(int width) const
{
    return m_wordWrap && textRoom(width) < Fonts::measureLine(text(), font()).width();
}

QSizeF GradientButton::wrappedText(double room) const
{
    // The height of 1e6 is there never to limit the text; the room is held to at least 1 because a
    // narrow face can make it negative.
    return Fonts::metrics(font()).boundingRect(QRectF(0, 0, std::max(room, 1.0), 1e6), wrapFlags, text()).size();
}

double GradientButton::symbolSize() const
{
    if (m_symbol.isEmpty())
        return 0;
    // No room is kept for a symbol the icon set cannot draw.
    const double size = Fonts::metrics(font()).height();
    // Drawn at scale 1 merely to learn whether there is an image; paintEvent makes its own for the
    // screen's scale.
    return SymbolImage::pixmap(m_symbol, size, QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 1).isNull()
               ? 0
               : size;
}

QSize GradientButton::sizeHint() const
{
    const QSizeF textSize = Fonts::measureLine(text(), font());
    const double symbol = symbolSize();
    // Carries its own spacing, so an empty detail adds nothing.
    const double detail = m_detail.isEmpty() ? 0 : symbolSpacing + Fonts::measureLine(m_detail, m_detailFont).width();
    // Text 80, detail 30, symbol 16 and padding 20 give 80 + 36 + 22 + 40 = 178.
    const double width = textSize.width() + detail + (symbol > 0 ? symbol + symbolSpacing : 0) + 2 * m_horizontal;
    const double height = textSize.height() + 2 * m_vertical;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QSize GradientButton::minimumSizeHint() const
{
    QSizeF textSize = Fonts::measureLine(text(), font());
    if (m_wordWrap) {
        double widest = 0;
        // The text breaks at spaces, so the longest word sets the least width; the height stays
        // that of one line, and heightForWidth tells the rest.
        for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, Fonts::measureLine(word, font()).width());
        textSize.setWidth(widest);
    }
    const double symbol = symbolSize();
    const double width = textSize.width() + (symbol > 0 ? symbol + symbolSpacing : 0) + 2 * m_horizontal;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(textSize.height() + 2 * m_vertical)));
}

int GradientButton::heightForWidth(int width) const
{
    if (!wraps(width))
        return sizeHint().height();
    const double text = wrappedText(textRoom(width)).height();
    // A symbol taller than the lines still gets its full height.
    return static_cast<int>(std::ceil(std::max(text, symbolSize()) + 2 * m_vertical));
}

void GradientButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_radius, m_radius);
    // Set before the first fill, so the whole face fades, text and symbol included.
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.fillPath(shape, QuilloraTheme::primaryGradient(bounds));
    using QuilloraTheme::ColorRole;
    const QColor onAccent = QuilloraTheme::color(ColorRole::onAccent);
    // Pressed comes before hovered, as the pointer is usually over the button during a press and
    // just one wash should show.
    if (isDown())
        painter.fillPath(shape, QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::scrim), 0.16));
    else if (m_hovered)
        painter.fillPath(shape, QuilloraTheme::withOpacity(onAccent, 0.1));
    if (hasFocus()) {
        QPen focus(QuilloraTheme::withOpacity(onAccent, 0.6), 1.5);
        focus.setJoinStyle(Qt::RoundJoin);
        painter.setPen(focus);
        // Drawn two points inside the edge, with the radius reduced to match, because a widget
        // cannot paint outside itself.
        painter.drawRoundedRect(bounds.adjusted(2, 2, -2, -2), m_radius - 2, m_radius - 2);
    }

    // One line where it fits, else the text broken onto lines in the room beside the symbol.
    const bool wrapped = wraps(width());
    const QSizeF textSize = wrapped ? wrappedText(textRoom(width())) : Fonts::measureLine(text(), font());
    const double symbol = symbolSize();
    // The detail is shown whole or not at all. With the sizes 80, 30, 16 and padding 20 it needs
    // 178; from 177 down to 142 the text stands alone on one line, and below that it may wrap.
    // Wrapped text therefore never has a detail beside it.
    const double detailWidth =
        m_detail.isEmpty() || width() < sizeHint().width() ? 0 : Fonts::measureLine(m_detail, m_detailFont).width();
    const double contentWidth = textSize.width() + (symbol > 0 ? symbol + symbolSpacing : 0)
                                + (detailWidth > 0 ? symbolSpacing + detailWidth : 0);
    // The row is centred as one block, and x then moves from its left edge past each part.
    double x = bounds.center().x() - contentWidth / 2;
    if (symbol > 0) {
        const QPixmap image = SymbolImage::pixmap(m_symbol, symbol, onAccent, devicePixelRatioF());
        // The source is the pixmap's full pixel size and the target is in logical points, so the
        // image stays sharp on scaled screens.
        if (!image.isNull())
            painter.drawPixmap(QRectF(x, bounds.center().y() - symbol / 2, symbol, symbol), image,
                               QRectF(image.rect()));
        x += symbol + symbolSpacing;
    }
    painter.setFont(font());
    painter.setPen(onAccent);
    if (wrapped)
        // A pixel of slack so that the longest line, measured to the fraction, breaks as measured.
        painter.drawText(QRectF(x, bounds.top(), textSize.width() + 1, bounds.height()), wrapFlags, text());
    else
        painter.drawText(QRectF(x, bounds.top(), bounds.right() - x, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    if (detailWidth > 0) {
        x += textSize.width() + symbolSpacing;
        painter.setFont(m_detailFont);
        // Multiplied, not set, so a disabled button keeps its fading: 0.5 * 0.82 = 0.41.
        painter.setOpacity(painter.opacity() * 0.82);
        painter.drawText(QRectF(x, bounds.top(), bounds.right() - x, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_detail);
    }
}

void GradientButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GradientButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quillora
