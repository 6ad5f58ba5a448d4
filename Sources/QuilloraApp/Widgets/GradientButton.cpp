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

double GradientButton::symbolSize() const
{
    if (m_symbol.isEmpty())
        return 0;
    // No room is kept for a symbol the icon set cannot draw.
    const double size = Fonts::metrics(font()).height();
    return SymbolImage::pixmap(m_symbol, size, Qt::white, 1).isNull() ? 0 : size;
}

QSize GradientButton::sizeHint() const
{
    const QSizeF textSize = Fonts::measureLine(text(), font());
    const double symbol = symbolSize();
    const double width = textSize.width() + (symbol > 0 ? symbol + symbolSpacing : 0) + 2 * m_horizontal;
    const double height = textSize.height() + 2 * m_vertical;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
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
    if (isDown())
        painter.fillPath(shape, QColor(0, 0, 0, 36));
    else if (m_hovered)
        painter.fillPath(shape, QColor(255, 255, 255, 26));
    if (hasFocus()) {
        QPen focus(QColor(255, 255, 255, 150), 1.5);
        focus.setJoinStyle(Qt::RoundJoin);
        painter.setPen(focus);
        painter.drawRoundedRect(bounds.adjusted(2, 2, -2, -2), m_radius - 2, m_radius - 2);
    }

    const QSizeF textSize = Fonts::measureLine(text(), font());
    const double symbol = symbolSize();
    const double contentWidth = textSize.width() + (symbol > 0 ? symbol + symbolSpacing : 0);
    double x = bounds.center().x() - contentWidth / 2;
    if (symbol > 0) {
        const QPixmap image = SymbolImage::pixmap(m_symbol, symbol, Qt::white, devicePixelRatioF());
        if (!image.isNull())
            painter.drawPixmap(QRectF(x, bounds.center().y() - symbol / 2, symbol, symbol), image,
                               QRectF(image.rect()));
        x += symbol + symbolSpacing;
    }
    painter.setFont(font());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x, bounds.top(), bounds.right() - x, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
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
