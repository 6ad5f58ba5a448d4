/*
 * Shows the palette as a row of round swatches and marks the one matching the session's current
 * style colour. A click only passes the colour to the session through OptionBindings; the ring
 * moves when refresh compares every swatch with the tool defaults again. Swatches are created
 * once, in palette order, and that order also ties each to its name.
 */
#include "Editor/StyleBar/ColorPaletteView.h"

#include "Editor/Session/EditorSession.h"
#include "Editor/StyleBar/OptionBindings.h"
#include "Localization/L10n.h"
#include "Theme/QuilloraTheme.h"

#include <QPainter>
#include <QSignalBlocker>

#include <iterator>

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
    QColor ring =
        m_current ? QuilloraTheme::color(QuilloraTheme::ColorRole::accent) : palette().color(QPalette::WindowText);
    // The faint outline gives an unselected swatch an edge even where its fill matches the
    // background.
    if (!m_current)
        ring.setAlphaF(0.25);
    const double width = m_current ? 2.5 : 1;
    painter.setPen(QPen(ring, width));
    painter.setBrush(Qt::NoBrush);
    // Drawn inside the circle's edge.
    painter.drawEllipse(circle.adjusted(width / 2, width / 2, -width / 2, -width / 2));
}

// Accepts clicks within the circle inscribed in the 21 by 21 widget, slightly beyond the painted
// radius of 8.5. A corner at (0, 0) gives 220.5 against 110.25, so it misses.
bool ColorSwatchButton::hitButton(const QPoint& pos) const
{
    const QPointF centre = QRectF(rect()).center();
    const QPointF d = QPointF(pos) - centre;
    return d.x() * d.x() + d.y() * d.y() <= 10.5 * 10.5;
}

namespace {

// The palette's colours by name, in the palette's order, for the tooltip and a screen reader.
constexpr L10nKey colourNames[] = {L10nKey::colorRaspberry, L10nKey::colorOrange, L10nKey::colorYellow,
                                   L10nKey::colorGreen,     L10nKey::colorBlue,   L10nKey::colorPurple,
                                   L10nKey::colorPink,      L10nKey::colorBlack,  L10nKey::colorWhite};

} // namespace

ColorPaletteView::ColorPaletteView(EditorSession& session, QWidget* parent) : OptionPanel(session, 5, parent)
{
    setObjectName(QStringLiteral("colorPalette"));
    // Names are looked up by swatch index, so both lists must have the same length and order; an
    // extra colour would read past the names.
    Q_ASSERT(ColorRGBA::palette().size() == std::size(colourNames));
    int index = 0;
    for (const ColorRGBA& colour : ColorRGBA::palette()) {
        auto* swatch = new ColorSwatchButton(colour, this);
        swatch->setObjectName(QStringLiteral("swatch.%1").arg(index++));
        // The colour is captured by value, so the handler does not depend on the loop's reference.
        connect(swatch, &QAbstractButton::clicked, this,
                [this, colour] { OptionBindings::chooseColor(m_session, colour); });
        row().addWidget(swatch);
        m_swatches.append(swatch);
    }
}

void ColorPaletteView::refresh()
{
    for (qsizetype i = 0; i < m_swatches.size(); ++i) {
        ColorSwatchButton* swatch = m_swatches[i];
        const QSignalBlocker blocker(swatch);
        // A style colour outside the palette equals no swatch, leaving all of them unringed.
        swatch->setCurrent(swatch->colour() == m_session.toolDefaults().style().color);
        // Names are fetched again on each refresh instead of being fixed at construction.
        swatch->setToolTip(L10n::t(colourNames[i]));
        swatch->setAccessibleName(L10n::t(colourNames[i]));
    }
}

} // namespace quillora
