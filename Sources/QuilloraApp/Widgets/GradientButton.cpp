#include "Widgets/GradientButton.h"

#include "Support/Fonts.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillora {
namespace {
constexpr double symbolSpacing = 6;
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

double GradientButton::symbolSize() const
{
    if (m_symbol.isEmpty())
        return 0;
    // No room is kept for a symbol the icon set cannot draw.
    const double size = Fonts::metrics(font()).height();
    return SymbolImage::pixmap(m_symbol, size, QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 1).isNull()
               ? 0
               : size;
}

QSize GradientButton::sizeHint() const
{
    const QSizeF textSize = Fonts::measureLine(text(), font());
    const double symbol = symbolSize();
    const double detail = m_detail.isEmpty() ? 0 : symbolSpacing + Fonts::measureLine(m_detail, m_detailFont).width();
    const double width = textSize.width() + detail + (symbol > 0 ? symbol + symbolSpacing : 0) + 2 * m_horizontal;
    const double height = textSize.height() + 2 * m_vertical;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QSize GradientButton::minimumSizeHint() const
{
    const QSizeF textSize = Fonts::measureLine(text(), font());
    const double symbol = symbolSize();
    const double width = textSize.width() + (symbol > 0 ? symbol + symbolSpacing : 0) + 2 * m_horizontal;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(textSize.height() + 2 * m_vertical)));
}

void GradientButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_radius, m_radius);
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.fillPath(shape, QuilloraTheme::primaryGradient(bounds));
    using QuilloraTheme::ColorRole;
    const QColor onAccent = QuilloraTheme::color(ColorRole::onAccent);
    if (isDown())
        painter.fillPath(shape, QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::scrim), 0.16));
    else if (m_hovered)
        painter.fillPath(shape, QuilloraTheme::withOpacity(onAccent, 0.1));
    if (hasFocus()) {
        QPen focus(QuilloraTheme::withOpacity(onAccent, 0.6), 1.5);
        focus.setJoinStyle(Qt::RoundJoin);
        painter.setPen(focus);
        painter.drawRoundedRect(bounds.adjusted(2, 2, -2, -2), m_radius - 2, m_radius - 2);
    }

    const QSizeF textSize = Fonts::measureLine(text(), font());
    const double symbol = symbolSize();
    const double detailWidth =
        m_detail.isEmpty() || width() < sizeHint().width() ? 0 : Fonts::measureLine(m_detail, m_detailFont).width();
    const double contentWidth = textSize.width() + (symbol > 0 ? symbol + symbolSpacing : 0)
                                + (detailWidth > 0 ? symbolSpacing + detailWidth : 0);
    double x = bounds.center().x() - contentWidth / 2;
    if (symbol > 0) {
        const QPixmap image = SymbolImage::pixmap(m_symbol, symbol, onAccent, devicePixelRatioF());
        if (!image.isNull())
            painter.drawPixmap(QRectF(x, bounds.center().y() - symbol / 2, symbol, symbol), image,
                               QRectF(image.rect()));
        x += symbol + symbolSpacing;
    }
    painter.setFont(font());
    painter.setPen(onAccent);
    painter.drawText(QRectF(x, bounds.top(), bounds.right() - x, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
    if (detailWidth > 0) {
        x += textSize.width() + symbolSpacing;
        painter.setFont(m_detailFont);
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
