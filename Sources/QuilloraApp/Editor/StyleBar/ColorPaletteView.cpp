#include "Editor/StyleBar/ColorPaletteView.h"

#include "Editor/Session/EditorSession.h"
#include "Editor/StyleBar/OptionBindings.h"
#include "Theme/QuilloraTheme.h"

#include <QPainter>
#include <QSignalBlocker>

namespace quillora {

ColorSwatchButton::ColorSwatchButton(const ColorRGBA& colour, QWidget* parent)
    : QAbstractButton(parent)
    , m_colour(colour)
{
    setFixedSize(21, 21);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatchButton::setCurrent(bool current)
{
    if (m_current != current) {
        m_current = current;
        update();
    }
}

void ColorSwatchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(2, 2, 17, 17);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour.toQColor());
    painter.drawEllipse(circle);
    QColor ring = m_current ? QuilloraTheme::accentColor() : palette().color(QPalette::WindowText);
    if (!m_current)
        ring.setAlphaF(0.25);
    const double width = m_current ? 2.5 : 1;
    painter.setPen(QPen(ring, width));
    painter.setBrush(Qt::NoBrush);
    // Drawn inside the circle's edge.
    painter.drawEllipse(circle.adjusted(width / 2, width / 2, -width / 2, -width / 2));
}

bool ColorSwatchButton::hitButton(const QPoint& pos) const
{
    const QPointF centre = QRectF(rect()).center();
    const QPointF d = QPointF(pos) - centre;
    return d.x() * d.x() + d.y() * d.y() <= 10.5 * 10.5;
}

ColorPaletteView::ColorPaletteView(EditorSession& session, QWidget* parent) : OptionPanel(session, 5, parent)
{
    setObjectName(QStringLiteral("colorPalette"));
    int index = 0;
    for (const ColorRGBA& colour : ColorRGBA::palette()) {
        auto* swatch = new ColorSwatchButton(colour, this);
        swatch->setObjectName(QStringLiteral("swatch.%1").arg(index++));
        connect(swatch, &QAbstractButton::clicked, this,
                [this, colour] { OptionBindings::chooseColor(m_session, colour); });
        row().addWidget(swatch);
        m_swatches.append(swatch);
    }
}

void ColorPaletteView::refresh()
{
    for (ColorSwatchButton* swatch : m_swatches) {
        const QSignalBlocker blocker(swatch);
        swatch->setCurrent(swatch->colour() == m_session.activeStyle().color);
    }
}

} // namespace quillora
