/*
 * Paints a label centred on a filled shape and sizes the widget to fit it. The setter stores the
 * inputs and requests a new layout and repaint; measuring and painting then read only those stored
 * values and share one font helper, so the text is measured in the font it is drawn in.
 */
#include "Editor/Sidebar/PinBadgeView.h"

#include "Rendering/AnnotationRenderer.h"
#include "Theme/QuilTextStyle.h"

#include <QPainter>

#include <cmath>

namespace quillora {

namespace {

QFont badgeFont(double uiScale)
{
    return quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::rounded, uiScale);
}

} // namespace

PinBadgeView::PinBadgeView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double PinBadgeView::horizontalPadding(const QString& label)
{
    return label.size() > 1 ? 4 : 0;
}

void PinBadgeView::setBadge(const QString& label, const ColorRGBA& colour, PinBadgeShape shape, double side,
                            double uiScale)
{
    if (m_label == label && m_colour == colour && m_shape == shape && m_side == side && m_uiScale == uiScale)
        return;
    m_label = label;
    m_colour = colour;
    m_shape = shape;
    m_side = side;
    m_uiScale = uiScale;
    updateGeometry();
    update();
}

QSize PinBadgeView::sizeHint() const
{
    const double text = QFontMetricsF(badgeFont(m_uiScale)).horizontalAdvance(m_label);
    // With a side of 22, a two-character label 18 wide gives max(22, 18 + 8) = 26, while one
    // character 9 wide stays at 22.
    const double width = std::max(m_side, text + 2 * horizontalPadding(m_label));
    return QSize(int(std::ceil(width)), int(std::ceil(m_side)));
}

void PinBadgeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour.toQColor());
    const double radius = m_shape == PinBadgeShape::roundedSquare ? 5 : box.height() / 2;
    // A circle badge stretched by its label fails this test and becomes a capsule, since its
    // radius is half the height; the 0.5 absorbs small rounding differences.
    if (m_shape == PinBadgeShape::circle && box.width() <= box.height() + 0.5)
        painter.drawEllipse(box);
    else
        painter.drawRoundedRect(box, radius, radius);
    painter.setPen(AnnotationRenderer::contrastingTextColor(m_colour));
    painter.setFont(badgeFont(m_uiScale));
    painter.drawText(box, Qt::AlignCenter, m_label);
}

} // namespace quillora
