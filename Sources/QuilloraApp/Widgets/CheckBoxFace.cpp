/*
 * Sizes and paints a check box in layers: the box itself, a wash while it is pressed, the mark,
 * then the focus ring. The measures inside the box are mostly shares of its side, so the face
 * keeps its proportions as the font grows. The painter's state is saved and restored, so an
 * opacity set by the caller applies here and outlives the call.
 */
#include "Widgets/CheckBoxFace.h"

#include "Localization/Fonts.h"
#include "Theme/QuilloraTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillora::CheckBoxFace {

using QuilloraTheme::ColorRole;

double side(const QFont& font)
{
    // A font height of 20 gives 19; one of 12 gives 11, raised to 14.
    return std::max(14.0, std::round(Fonts::metrics(font).height() * 0.95));
}

void paint(QPainter& painter, const QRectF& box, const State& state)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = box.width();
    const double radius = s * 0.25;
    if (state.check != Qt::Unchecked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QuilloraTheme::primaryGradient(box));
        painter.drawRoundedRect(box, radius, radius);
    } else {
        painter.setPen(QPen(QuilloraTheme::color(ColorRole::secondaryText), 1.3));
        painter.setBrush(QuilloraTheme::color(ColorRole::input));
        // Half the pen's 1.3, so that the rim's outer edge lies on the box.
        painter.drawRoundedRect(box.adjusted(0.65, 0.65, -0.65, -0.65), radius, radius);
    }
    if (state.down) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::text), 0.12));
        painter.drawRoundedRect(box, radius, radius);
    }
    if (state.check != Qt::Unchecked) {
        // Heavy enough that its core is solid on-accent, never a blend with the fill, at the
        // smallest interface scale too.
        painter.setPen(QPen(QuilloraTheme::color(ColorRole::onAccent), std::max(1.6, s * 0.13), Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
        // The tick is an open path, and drawPath would fill it with the brush left from the box.
        painter.setBrush(Qt::NoBrush);
        if (state.check == Qt::PartiallyChecked) {
            // At a side of 20 the dash runs from 5.6 to 14.4 at height 10.
            painter.drawLine(box.topLeft() + QPointF(0.28 * s, 0.5 * s), box.topLeft() + QPointF(0.72 * s, 0.5 * s));
        } else {
            QPainterPath tick(box.topLeft() + QPointF(0.26 * s, 0.52 * s));
            tick.lineTo(box.topLeft() + QPointF(0.43 * s, 0.69 * s));
            tick.lineTo(box.topLeft() + QPointF(0.75 * s, 0.34 * s));
            painter.drawPath(tick);
        }
    }
    if (state.focused) {
        // A pen of 2 centred one point out covers 0 to 2 points outside the box, which is just the
        // focusRoom callers leave.
        painter.setPen(QPen(QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::accent), 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
    painter.restore();
}

} // namespace quillora::CheckBoxFace
