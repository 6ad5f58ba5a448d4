#include "Rendering/AnnotationRenderer.h"

#include "Localization/Fonts.h"
#include "Models/AnnotationMetrics.h"
#include "Rendering/DropShadow.h"
#include "Rendering/Pens.h"
#include "Rendering/TextDrawing.h"
#include "Support/Numeric.h"
#include "Theme/QuilloraTheme.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace quillora::AnnotationRenderer {

namespace {

// 2π/13: the half-angle of an arrow head.
constexpr double kArrowHeadAngle = 0.483321946706122;

bool isBrandColor(const ColorRGBA& color)
{
    return color == NamedColor::electricQuil;
}

QColor grey(double level, double alpha)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

double distance(Point a, Point b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

QRectF outset(const QRectF& r, double d)
{
    return r.adjusted(-d, -d, d, d);
}

// Draws `shape` with `shadow` under it (when there is one).
void drawShadowed(QPainter& painter, const std::optional<DropShadow>& shadow, const QRectF& bounds,
                  const std::function<void(QPainter&)>& shape)
{
    // The shadow goes down first so that the shape covers it. The shape sets pen and brush on the
    // painter it is handed, so it does not depend on which painter the shadow runs it with.
    if (shadow)
        shadow->paint(painter, bounds, shape);
    shape(painter);
}

// The shadow an item's drawing leaves set: the selection outline is drawn under it as well.
using ItemShadow = std::optional<DropShadow>;

// Strokes the shaft and fills the head as one shadowed shape, so that a single shadow lies under
// both. Returns that shadow for the outline, or nothing when the arrow is too short to draw.
ItemShadow drawArrow(const AnnotationKind::Arrow& arrow, const AnnotationStyle& style, QPainter& painter)
{
    // Only the two ends count: a curved arrow whose ends meet is not drawn either, however far
    // away its control point lies.
    if (distance(arrow.start, arrow.end) <= 1)
        return std::nullopt;
    const DropShadow shadow{QPointF(0, 1), 3, grey(0, 0.25)};
    const Point from = arrow.controlPoint.value_or(arrow.start);
    // The direction in which the shaft arrives at the end. A quadratic curve ends along the line
    // from its control point, so the head of a bent arrow follows the curve and not the straight
    // line between the ends.
    const double theta = std::atan2(arrow.end.y - from.y, arrow.end.x - from.x);
    const double head = AnnotationMetrics::arrowHeadLength(style.lineWidth);
    const Point shaftEnd =
        AnnotationMetrics::arrowShaftEnd(arrow.start, arrow.end, arrow.controlPoint, style.lineWidth);
    QPainterPath shaft(arrow.start.toQt());
    if (arrow.controlPoint)
        shaft.quadTo(arrow.controlPoint->toQt(), shaftEnd.toQt());
    else
        shaft.lineTo(shaftEnd.toQt());
    QPainterPath tip;
    tip.setFillRule(Qt::WindingFill);
    tip.moveTo(arrow.end.toQt());
    // The two back corners lie `head` away from the end point, turned by the half-angle to either
    // side. For an arrow pointing right (theta 0) with a head of 20, they are about 17.7 behind
    // the end and 9.3 below and above it.
    tip.lineTo(arrow.end.x - head * std::cos(theta - kArrowHeadAngle),
               arrow.end.y - head * std::sin(theta - kArrowHeadAngle));
    tip.lineTo(arrow.end.x - head * std::cos(theta + kArrowHeadAngle),
               arrow.end.y - head * std::sin(theta + kArrowHeadAngle));
    tip.closeSubpath();
    const QColor color = style.color.toQColor();
    // The path rectangles ignore the pen, so they grow by the full line width plus 1. A width of 4
    // adds 5 on each side, while the stroke itself reaches 2 beyond its path.
    const QRectF bounds = outset(shaft.boundingRect().united(tip.boundingRect()), std::abs(style.lineWidth) + 1);
    drawShadowed(painter, shadow, bounds, [&](QPainter& p) {
        p.setPen(Pens::make(color, style.lineWidth, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shaft);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(tip);
    });
    return shadow;
}

// Rectangles and ellipses: filled, or outlined at the line width.
ItemShadow drawShape(const QPainterPath& path, const QRectF& rect, const AnnotationStyle& style, QPainter& painter)
{
    const DropShadow shadow{QPointF(0, 1), 2, grey(0, 0.2)};
    const QColor color = style.color.toQColor();
    // A fill stays inside the rectangle and needs 1 unit for its soft edge; an outline is centred
    // on the edge and reaches half its width beyond it.
    const QRectF bounds = outset(rect, style.filled ? 1 : std::abs(style.lineWidth) + 1);
    drawShadowed(painter, shadow, bounds, [&](QPainter& p) {
        if (style.filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
        } else {
            p.setPen(Pens::make(color, style.lineWidth));
            p.setBrush(Qt::NoBrush);
        }
        p.drawPath(path);
    });
    return shadow;
}

ItemShadow drawRectangle(const AnnotationKind::Rectangle& rectangle, const AnnotationStyle& style, QPainter& painter)
{
    const QRectF r = rectangle.rect.standardized().toQt();
    // Written as a negated test so that a NaN side is refused as well, because comparisons with
    // NaN are false. No shadow is returned, so an outline around the empty shape has none.
    if (!(r.width() > 0.5 && r.height() > 0.5))
        return std::nullopt;
    // The radius is held between 0 and half the shorter side. A 40 by 20 rectangle with a corner
    // radius of 15 gets 10, and a negative radius gives square corners.
    const double radius = std::max(0.0, std::min(std::min(r.width(), r.height()) / 2, rectangle.cornerRadius));
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return drawShape(path, r, style, painter);
}

ItemShadow drawEllipse(const Rect& rect, const AnnotationStyle& style, QPainter& painter)
{
    const QRectF r = rect.standardized().toQt();
    if (!(r.width() > 0.5 && r.height() > 0.5))
        return std::nullopt;
    QPainterPath path;
    path.addEllipse(r);
    return drawShape(path, r, style, painter);
}

// Lines have no shadow of their own, so their selection outline has none either.
void drawLine(const AnnotationKind::Line& line, const AnnotationStyle& style, QPainter& painter)
{
    painter.setPen(Pens::make(style.color.toQColor(), style.lineWidth, Qt::RoundCap));
    painter.drawLine(line.start.toQt(), line.end.toQt());
}

// Smooths the stroke by using the recorded points as control points and the midpoints between
// neighbours as the places where the curves join. Neighbouring curves share a tangent there, so
// the joins show no corners.
void drawFreehand(const AnnotationKind::Freehand& stroke, const AnnotationStyle& style, QPainter& painter)
{
    const QList<Point>& points = stroke.points;
    if (points.size() < 2)
        return;
    // The highlighter's blend mode and opacity must not outlast the stroke, or the outline drawn
    // afterwards would be multiplied onto the canvas too.
    painter.save();
    double width = style.lineWidth;
    Qt::PenCapStyle cap = Qt::RoundCap;
    if (stroke.isHighlighter) {
        // Multiplied onto what lies beneath, at a fixed alpha in place of the item's opacity.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.setOpacity(0.38);
        // At least 16 wide: a line width of 2 gives 9 and is raised to 16, while 5 gives 22.5.
        width = std::max(style.lineWidth * 4.5, 16.0);
        cap = Qt::FlatCap;
    }
    QPainterPath path(points.front().toQt());
    // For (0,0), (10,0), (10,10) the joins are (5,0) and (10,5). The first piece is straight,
    // because its control point is also its start, and the second bends around (10,0).
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const Point mid((points[i].x + points[i + 1].x) / 2, (points[i].y + points[i + 1].y) / 2);
        path.quadTo(points[i].toQt(), mid.toQt());
    }
    // The last curve stops halfway to the final point, so a straight piece completes the stroke.
    path.lineTo(points.back().toQt());
    painter.setPen(Pens::make(style.color.toQColor(), width, cap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

// The editor's stand-in for a redaction: the real patch needs the base image.
void drawRedactPlaceholder(const AnnotationKind::Redact& redact, const AnnotationStyle& style, QPainter& painter)
{
    const QRectF r = redact.rect.standardized().toQt();
    if (!(r.width() >= 2 && r.height() >= 2))
        return;
    painter.save();
    if (redact.mode == RedactMode::solid) {
        painter.fillRect(r, style.color.toQColor());
    } else {
        // The squares below are whole cells and can overhang the right and bottom edges; the clip
        // cuts them off. Intersecting keeps a clip the painter already had.
        painter.setClipRect(r, Qt::IntersectClip);
        painter.fillRect(r, grey(0.15, 0.72));
        const double cell = redact.mode == RedactMode::pixelate ? 8 : 12;
        const QColor square = grey(0.85, 0.25);
        // Odd rows start one cell further right and squares are two cells apart, which makes a
        // checkerboard. With a cell of 8, row 0 has squares at 0, 16, 32 from the left edge and
        // row 1 at 8, 24, 40.
        int row = 0;
        for (double y = r.top(); y < r.bottom(); y += cell, ++row)
            for (double x = r.left() + (row % 2 ? cell : 0); x < r.right(); x += 2 * cell)
                painter.fillRect(QRectF(x, y, cell, cell), square);
    }
    painter.restore();
}

// Marks only the edge of the bright area. The dimming around it comes from drawSpotlights, which
// has to see all spotlights at once to keep their overlaps clear.
void drawSpotlightOutline(const AnnotationKind::Spotlight& spotlight, QPainter& painter)
{
    const QRectF r = spotlight.rect.standardized().toQt();
    painter.setPen(Pens::make(grey(1, 0.9), 1.5));
    painter.setBrush(Qt::NoBrush);
    if (spotlight.isEllipse)
        painter.drawEllipse(r);
    else
        painter.drawRoundedRect(r, 8, 8);
}

// Shows where the lens sits without enlarging anything; drawMagnifier does that from the base
// image.
void drawMagnifierRing(const AnnotationKind::Magnifier& magnifier, const AnnotationStyle& style, QPainter& painter)
{
    painter.setPen(Pens::make(style.color.toQColor(), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(magnifier.center.toQt(), magnifier.radius, magnifier.radius);
}

void drawText(Point origin, const QString& content, const AnnotationStyle& style, QPainter& painter)
{
    const QString text = AnnotationMetrics::displayedText(content);
    const QFont font = AnnotationMetrics::textFont(style.fontSize);
    const Size size = AnnotationMetrics::textSize(text, font);
    // With a background, the style's colour belongs to the plate, and the text takes a colour that
    // stands out against it.
    const QColor textColor = style.hasBackground ? contrastingTextColor(style.color) : style.color.toQColor();
    if (style.hasBackground) {
        // The origin is the top left of the text, so the plate starts 8 to the left and 5 above
        // and grows by twice that. Text of 60 by 20 at (100,50) gets a plate of 76 by 30 at
        // (92,45).
        const QRectF box(origin.x - 8, origin.y - 5, size.width + 16, size.height + 10);
        QPainterPath plate;
        plate.addRoundedRect(box, 6, 6);
        const DropShadow shadow{QPointF(0, 2), 4, grey(0, 0.25)};
        const QColor color = style.color.toQColor();
        shadow.paint(painter, box, [&](QPainter& p) { p.fillPath(plate, color); });
        painter.fillPath(plate, color);
    }
    TextDrawing::drawLines(painter, AnnotationMetrics::textLines(text), font, origin.toQt(), textColor);
}

// Centres the badge on the pin's position. A badge of 30 by 22 at (50,50) has its top left corner
// at (35,39).
QPainterPath badgePath(Point position, Size badge, PinBadgeShape shape, double diameter)
{
    const QRectF r(position.x - badge.width / 2, position.y - badge.height / 2, badge.width, badge.height);
    QPainterPath path;
    switch (shape) {
    case PinBadgeShape::circle: path.addEllipse(r); break;
    case PinBadgeShape::roundedSquare: path.addRoundedRect(r, 8, 8); break;
    case PinBadgeShape::capsule: path.addRoundedRect(r, diameter / 2, diameter / 2); break;
    }
    return path;
}

// Paints from back to front: the tail and its dot, then the badge over the tail's base, then the
// white outline and the label. With any other order the tail would cut across the badge.
void drawNumberedPin(Point position, const std::optional<Point>& anchorPoint, const QString& label,
                     const AnnotationStyle& style, const NumberingOptions& options, bool isHovered, QPainter& painter)
{
    const double d = options.resolvedDiameter();
    const QFont font = AnnotationMetrics::pinLabelFont(options);
    const QSizeF labelSize = Fonts::measureLine(label, font);
    const QColor color = style.color.toQColor();

    // An anchor this near the centre gets neither tail nor dot. With d at 20, the distance has to
    // exceed 11.
    if (anchorPoint && distance(position, *anchorPoint) > 0.55 * d) {
        const Point a = *anchorPoint;
        // The direction at right angles to the line from pin to anchor. The tail's base runs along
        // it, g to each side of the pin's centre. For an anchor straight to the right, psi is a
        // quarter turn and the base is vertical.
        const double psi = std::atan2(a.y - position.y, a.x - position.x) + std::numbers::pi / 2;
        // Half the width of the base: 5.6 for a d of 20, and held at 8 from about 28.6 upwards.
        const double g = std::min(0.28 * d, 8.0);
        const QPointF b1(position.x + g * std::cos(psi), position.y + g * std::sin(psi));
        const QPointF b2(position.x - g * std::cos(psi), position.y - g * std::sin(psi));
        QPainterPath tail(b1);
        tail.setFillRule(Qt::WindingFill);
        tail.lineTo(a.toQt());
        tail.lineTo(b2);
        const DropShadow shadow{QPointF(0, 1.5), 3, grey(0, 0.3)};
        const QRectF bounds = outset(tail.boundingRect(), 4);
        // The fill needs a closed triangle, while `tail` stays open so that the white outline
        // follows the two long sides and draws no line across the base under the badge.
        QPainterPath triangle = tail;
        triangle.closeSubpath();
        drawShadowed(painter, shadow, bounds, [&](QPainter& p) { p.fillPath(triangle, color); });
        if (options.showWhiteOutline)
            drawShadowed(painter, shadow, bounds,
                         [&](QPainter& p) { p.strokePath(tail, Pens::make(grey(1, 0.95), 1.5)); });
        QPainterPath dot;
        dot.addEllipse(a.toQt(), 3, 3);
        drawShadowed(painter, shadow, dot.boundingRect(), [&](QPainter& p) { p.fillPath(dot, color); });
    }

    const Size badge = AnnotationMetrics::pinBadgeSize(label, options);
    const QPainterPath path = badgePath(position, badge, options.badgeShape, d);
    const bool brand = isBrandColor(style.color);
    // Hovering shows only in the shadow, which becomes stronger and wider; the badge keeps its
    // size.
    const QColor shadowColor = brand ? QuilloraTheme::withOpacity(
                                   QuilloraTheme::color(QuilloraTheme::ColorRole::accent), isHovered ? 0.55 : 0.38)
                                     : grey(0, isHovered ? 0.45 : 0.32);
    const DropShadow shadow{QPointF(0, 2.5), isHovered ? 10.0 : 6.0, shadowColor};
    drawShadowed(painter, shadow, path.boundingRect(), [&](QPainter& p) { p.fillPath(path, color); });
    // The gradient goes over the flat fill, which has already laid down the shadow, so it needs
    // none itself.
    if (brand) {
        const QRectF r = path.boundingRect();
        QLinearGradient gradient(r.topLeft(), r.bottomRight());
        gradient.setColorAt(0, NamedColor::quil.toQColor());
        gradient.setColorAt(1, NamedColor::electricQuil.toQColor());
        painter.fillPath(path, gradient);
    }
    if (options.showWhiteOutline)
        painter.strokePath(path, Pens::make(grey(1, 0.96), 2.2));
    // The text starts half its measured size left of and above the centre, and half a unit higher
    // still.
    TextDrawing::drawLines(painter, {label}, font,
                           QPointF(position.x - labelSize.width() / 2, position.y - labelSize.height() / 2 - 0.5),
                           contrastingTextColor(style.color));
}

void strokeOutline(const Rect& box, const QPen& pen, double alpha, const ItemShadow& shadow, QPainter& painter)
{
    painter.save();
    // Replaces the item's opacity instead of multiplying with it, so the outline of a nearly
    // transparent item can still be seen.
    painter.setOpacity(alpha);
    const QRectF r = box.toQt();
    drawShadowed(painter, shadow, outset(r, pen.widthF()), [&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    });
    painter.restore();
}

} // namespace

// Picks the text colour from the perceived brightness of the colour behind it, in which green
// weighs most and blue least. Yellow (1, 1, 0) gives 0.886 and takes canvasShade; pure red gives
// 0.299 and takes canvasMark. Alpha plays no part.
QColor contrastingTextColor(const ColorRGBA& color)
{
    const double luminance = 0.299 * color.red + 0.587 * color.green + 0.114 * color.blue;
    return luminance > 0.65 ? QuilloraTheme::color(QuilloraTheme::ColorRole::canvasShade)
                            : QuilloraTheme::color(QuilloraTheme::ColorRole::canvasMark);
}

void drawAnnotation(const AnnotationItem& item, const std::optional<QString>& pinLabel,
                    const NumberingOptions& numberingOptions, QPainter& painter, bool isSelected, bool isHovered)
{
    const AnnotationStyle& style = item.style;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(Numeric::clamp(style.opacity, 0, 1));
    // Stays empty unless the arrow, rectangle or ellipse branch fills it.
    ItemShadow shadow;
    std::visit(
        [&](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            // A payload type without a branch here would compile and draw nothing, so a new kind
            // needs its own branch. Image overlays are passed without a cached image and are
            // therefore decoded on each call.
            if constexpr (std::is_same_v<Kind, AnnotationKind::Arrow>)
                shadow = drawArrow(kind, style, painter);
            else if constexpr (std::is_same_v<Kind, AnnotationKind::Rectangle>)
                shadow = drawRectangle(kind, style, painter);
            else if constexpr (std::is_same_v<Kind, AnnotationKind::Ellipse>)
                shadow = drawEllipse(kind.rect, style, painter);
            else if constexpr (std::is_same_v<Kind, AnnotationKind::Line>)
                drawLine(kind, style, painter);
            else if constexpr (std::is_same_v<Kind, AnnotationKind::Text>)
                drawText(kind.origin, kind.content, style, painter);
            else if constexpr (std::is_same_v<Kind, AnnotationKind::Freehand>)
                drawFreehand(kind, style, painter);
            else if constexpr (std::is_same_v<Kind, AnnotationKind::Redact>)
                drawRedactPlaceholder(kind, style, painter);
            else if constexpr (std::is_same_v<Kind, AnnotationKind::Spotlight>)
                drawSpotlightOutline(kind, painter);
            else if constexpr (std::is_same_v<Kind, AnnotationKind::Magnifier>)
                drawMagnifierRing(kind, style, painter);
            else if constexpr (std::is_same_v<Kind, AnnotationKind::ImageOverlay>)
                drawImageOverlay(kind.rect, kind.pngData, std::nullopt, painter);
            else if constexpr (std::is_same_v<Kind, AnnotationKind::NumberedPin>)
                drawNumberedPin(kind.position, kind.anchorPoint, AnnotationMetrics::pinDisplayedLabel(pinLabel), style,
                                numberingOptions, isHovered, painter);
        },
        item.kind.payload);

    if (isSelected || isHovered) {
        const Rect box = item.boundingBox(numberingOptions, pinLabel);
        // Selection takes precedence when the item is hovered as well, though a pin still gets its
        // hover shadow.
        if (isSelected) {
            QPen pen = Pens::make(NamedColor::electricQuil.toQColor(), 1.6);
            // Dash lengths count in pen widths, so dividing by the width of 1.6 gives dashes of 5
            // units with gaps of 4.
            pen.setDashPattern({5 / 1.6, 4 / 1.6});
            pen.setDashOffset(0);
            // A negative inset enlarges the box, which keeps the outline clear of the item.
            strokeOutline(box.insetBy(-3, -3), pen, 1, shadow, painter);
        } else {
            strokeOutline(box.insetBy(-2, -2), Pens::make(NamedColor::quil.toQColor(), 1.3), 0.75, shadow, painter);
        }
    }
    painter.restore();
}

} // namespace quillora::AnnotationRenderer
