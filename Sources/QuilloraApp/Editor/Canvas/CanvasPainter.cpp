/*
 * Paints the canvas from a scene: background, sheet with its shadow, capture, annotations in fixed
 * passes, and the editing marks on top. The paint function starts in view coordinates, switches to
 * image coordinates under a clip for the capture and the passes, then returns to view coordinates
 * for handles and badges, so a helper has to be called in the space it expects. Drawings that cost
 * much are kept as bitmaps in the caches, and their keys must hold whatever changes their look.
 * The redaction covers gathered in the second pass are handed on to the lenses in the fourth.
 */
#include "Editor/Canvas/CanvasPainter.h"

#include "Actions/EditorCommandKeys.h"
#include "Actions/KeyNames.h"
#include "Localization/Fonts.h"
#include "Localization/L10n.h"
#include "Models/CanvasExpansionFill.h"
#include "Rendering/AnnotationRenderer.h"
#include "Rendering/DropShadow.h"
#include "Rendering/Pens.h"
#include "Support/Numeric.h"
#include "Theme/QuilloraTheme.h"

#include <QPainterPath>
#include <QRegion>

#include <cmath>
#include <vector>

namespace quillora::CanvasPainter {

namespace {

QColor brand(double alpha = 1)
{
    // The alpha is set outright, replacing whatever alpha the theme's colour carries.
    QColor c = QuilloraTheme::color(QuilloraTheme::ColorRole::accent);
    c.setAlphaF(float(alpha));
    return c;
}

QColor pop(double alpha = 1)
{
    QColor c = QuilloraTheme::color(QuilloraTheme::ColorRole::pop);
    c.setAlphaF(float(alpha));
    return c;
}

// White and black of the marks drawn over the capture, from the theme.
QColor mark(double alpha = 1)
{
    return QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::canvasMark), alpha);
}

QColor shade(double alpha)
{
    return QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::canvasShade), alpha);
}

// Takes dash and gap in the same unit as the width, which must not be zero. A dash of 6 and a gap
// of 4 at width 1.8 become about 3.33 and 2.22 pen widths.
QPen dashedPen(const QColor& color, double width, double on, double off)
{
    QPen pen = Pens::make(color, width);
    // Qt's dashes are in pen widths.
    pen.setDashPattern({on / width, off / width});
    return pen;
}

// Leaves its pen and the empty brush set on the painter, so whatever is drawn next has to choose
// its own.
void strokeRect(QPainter& p, const Rect& r, const QPen& pen)
{
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.toQt());
}

// A selection or hover outline of the effect passes.
void outline(QPainter& p, const Rect& r, bool selected, bool hovered, double selectedWidth, double dashOn,
             double dashOff, double hoverWidth)
{
    // Selection wins over hover, so an item never gets both outlines.
    if (selected)
        strokeRect(p, r, dashedPen(brand(), selectedWidth, dashOn, dashOff));
    else if (hovered)
        strokeRect(p, r, Pens::make(pop(), hoverWidth));
}

// Small shapes with a soft shadow below.
void withShadow(QPainter& p, const QRectF& bounds, double blur, double alpha,
                const std::function<void(QPainter&)>& draw)
{
    // The callback is handed to the shadow and then run again on the painter, so it must draw the
    // same thing each time and set its own pen and brush.
    const DropShadow shadow{QPointF(0, 1), blur, shade(alpha)};
    shadow.paint(p, bounds, draw);
    draw(p);
}

// The box a handle and its shadow are drawn in.
QRectF handleBox(Point c, double reach)
{
    return QRectF(c.x - reach, c.y - reach, 2 * reach, 2 * reach);
}

QRectF onDevicePixels(const QRectF& r, double dpr)
{
    // Rounds the edges and not the size, so rectangles that share an edge still share it
    // afterwards. At a ratio of 1.5 an edge at 10.5 is device pixel 15.75, goes to 16 and comes
    // back as about 10.67.
    return QRectF(QPointF(std::round(r.left() * dpr) / dpr, std::round(r.top() * dpr) / dpr),
                  QPointF(std::round(r.right() * dpr) / dpr, std::round(r.bottom() * dpr) / dpr));
}

void drawCheckerboard(QPainter& p, const QRectF& r)
{
    p.fillRect(r, QuilloraTheme::color(QuilloraTheme::ColorRole::checkerLight));
    const QColor dark = QuilloraTheme::color(QuilloraTheme::ColorRole::checkerDark);
    // Cells are counted from the painter's origin and not from the rectangle, so the pattern does
    // not shift when the sheet's edges move. A top of 25 and a bottom of 41 give rows 2 to 4.
    // Border cells stick out past the rectangle; the caller's clip cuts them off.
    for (int i = int(std::floor(r.top() / 10)); i < int(std::ceil(r.bottom() / 10)); ++i)
        for (int j = int(std::floor(r.left() / 10)); j < int(std::ceil(r.right() / 10)); ++j)
            if ((i + j) % 2 == 0)
                p.fillRect(QRectF(10 * j, 10 * i, 10, 10), dark);
}

void drawEmptyState(QPainter& p, const CanvasScene& scene)
{
    const QFont font = Fonts::make(14 * scene.uiScale, FontWeight::medium);
    QSizeF size = Fonts::measureLine(scene.emptyStateMessage, font);
    // Whole pixels and one to spare: a line measured exactly may still break before its last word.
    size.setWidth(std::ceil(size.width()) + 1);
    // The font has to be set before boundingRect, which measures with the painter's current font.
    p.setFont(font);
    p.setPen(scene.secondaryTextColor);
    // One line where it fits; on a narrower canvas it wraps between words, inset from the edges.
    constexpr double inset = 24;
    // A canvas 300 wide leaves 252 for the text; the floor of 1 keeps the width positive on
    // canvases narrower than the two insets.
    const double width = std::max(std::min(size.width(), scene.bounds.width - 2 * inset), 1.0);
    constexpr int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // The huge height lets the wrapped text take as many lines as it needs; the measured height
    // then centres it.
    const double height = p.boundingRect(QRectF(0, 0, width, 1e6), flags, scene.emptyStateMessage).height();
    const QRectF r((scene.bounds.width - width) / 2, (scene.bounds.height - height) / 2, width, height);
    p.drawText(r, flags, scene.emptyStateMessage);
}

void drawPass1Overlays(QPainter& p, const CanvasScene& scene, CanvasCaches& caches, const CanvasGeometry& g)
{
    for (const AnnotationItem& item : scene.state->annotations) {
        const auto* overlay = item.kind.as<AnnotationKind::ImageOverlay>();
        if (!overlay)
            continue;
        // Standardized first, so that a rectangle dragged up or to the left still gives a proper
        // area for the bitmap and the outline.
        const Rect r = overlay->rect.standardized();
        // Kept as a bitmap at the view's scale: scaling the picture on every paint is slow.
        caches.drawSprite(p, CanvasCaches::SpriteKey{item, std::nullopt, NumberingOptions()}, r.insetBy(-1, -1),
                          [&](QPainter& q) {
                              AnnotationRenderer::drawImageOverlay(r, overlay->pngData, caches.overlayImage(item), q);
                          });
        const bool selected = item.id == scene.selectedID;
        // The outline goes on the view and not into the bitmap, so hovering or selecting does not
        // call for a new one. The painter is in image space here, and screenWidth keeps the line
        // equally thick at any zoom: 1.8 at scale 0.5 is drawn as 3.6 image points.
        outline(p, r, selected, !selected && item.id == scene.hoveredID, g.screenWidth(1.8), g.screenWidth(6),
                g.screenWidth(4), g.screenWidth(1.3));
    }
}

// Redactions, cached; returns their covers for the lenses, which never show what they hide.
std::vector<AnnotationRenderer::RedactionCover> drawPass2Redactions(QPainter& p, const CanvasScene& scene,
                                                                    CanvasCaches& caches)
{
    std::vector<AnnotationRenderer::RedactionCover> covers;
    for (const AnnotationItem& item : scene.state->annotations) {
        const auto* redact = item.kind.as<AnnotationKind::Redact>();
        if (!redact)
            continue;
        const Rect r = redact->rect.standardized();
        // Solid covers are made on every paint, while the other modes go through the cache. The
        // key below mixes in the capture's cacheKey and scale factor, because a patch made from
        // another capture must not be reused.
        const AnnotationRenderer::RedactionCover cover =
            redact->mode == RedactMode::solid
                ? *AnnotationRenderer::redactionCover(item, *scene.baseImage, scene.scaleFactor)
                : caches.redactCover(item, *scene.baseImage, scene.scaleFactor);
        // The patch is kept at the view's scale too; it depends on the capture beneath.
        CanvasCaches::SpriteKey key{
            item,  std::nullopt, NumberingOptions(),
            false, false,        qHashMulti(size_t(scene.baseImage->cacheKey()), scene.scaleFactor)};
        // The patch may reach beyond the cover's own rectangle, so the bitmap has to span both;
        // without a patch its rectangle is ignored.
        const Rect reach = cover.patch.isNull() ? cover.rect : Rect::fromQt(cover.rect.toQt() | cover.patchRect.toQt());
        caches.drawSprite(p, std::move(key), reach.insetBy(-1, -1),
                          [&](QPainter& q) { AnnotationRenderer::drawRedactionCover(cover, q); });
        // Filled in for every redaction, selected or not, because the lenses are painted later
        // from this list.
        covers.push_back(cover);
        const bool selected = item.id == scene.selectedID;
        outline(p, r.insetBy(-2, -2), selected, !selected && item.id == scene.hoveredID, 1.6, 5, 4, 1.3);
    }
    return covers;
}

void drawPass3Spotlights(QPainter& p, const CanvasScene& scene, CanvasCaches& caches, const CanvasGeometry& g)
{
    QList<AnnotationItem> spotlights;
    for (const AnnotationItem& item : scene.state->annotations)
        if (item.kind.is<AnnotationKind::Spotlight>())
            spotlights.append(item);
    // The draft joins the finished spotlights, so they share one dimming; drawn by itself it would
    // darken the canvas a second time.
    if (scene.draft && scene.draft->kind.is<AnnotationKind::Spotlight>())
        spotlights.append(*scene.draft);
    if (spotlights.isEmpty())
        return;
    // One dimming layer for all of them, kept while none of them changes.
    size_t context = qHashMulti(0, g.expandedImageRect().origin.x, g.expandedImageRect().origin.y,
                                g.expandedImageRect().size.width, g.expandedImageRect().size.height);
    // Each spotlight is chained into one hash, so moving, reshaping, restyling, adding or removing
    // one changes the context and with it the key. A new property that affects the dimming has to
    // be added here, or an outdated layer would stay on screen.
    for (const AnnotationItem& item : spotlights) {
        const auto* spot = item.kind.as<AnnotationKind::Spotlight>();
        context = qHashMulti(context, spot->rect.origin.x, spot->rect.origin.y, spot->rect.size.width,
                             spot->rect.size.height, spot->isEllipse, spot->dimOpacity, item.style);
    }
    // One id made on first use and kept while the program runs. The layer borrows the first
    // spotlight's data but not its id, so it cannot be mistaken for that annotation and still has
    // the same identity on the next paint.
    static const QUuid layerID = QUuid::createUuid();
    AnnotationItem layer = spotlights.first();
    layer.id = layerID;
    CanvasCaches::SpriteKey key{layer, std::nullopt, NumberingOptions(), false, false, context};
    // The bitmap spans the whole canvas, since the dimming covers everything outside the
    // spotlights.
    caches.drawSprite(p, std::move(key), g.expandedImageRect(),
                      [&](QPainter& q) { AnnotationRenderer::drawSpotlights(spotlights, g.expandedImageRect(), q); });
    for (const AnnotationItem& item : spotlights) {
        const bool selected = item.id == scene.selectedID;
        const Rect r = item.kind.as<AnnotationKind::Spotlight>()->rect.standardized().insetBy(-2, -2);
        outline(p, r, selected, !selected && item.id == scene.hoveredID, 1.8, 5, 4, 1.3);
    }
}

void drawLens(QPainter& p, const CanvasScene& scene, const AnnotationItem& item,
              const std::vector<AnnotationRenderer::RedactionCover>& covers)
{
    // Used without a null test: both callers have already made sure that the item is a magnifier.
    const auto* lens = item.kind.as<AnnotationKind::Magnifier>();
    AnnotationRenderer::drawMagnifier(lens->center, lens->radius, lens->zoom, lens->sourceOffset, item.style,
                                      *scene.baseImage, Numeric::effectiveScale(scene.scaleFactor), p, covers);
}

// What the lenses show besides the capture: the redactions they sample.
size_t redactionContext(const CanvasScene& scene)
{
    // Every redaction counts, whether near a lens or not, so a change to any of them renews all
    // lens bitmaps. Starting from the capture's cacheKey does the same when the picture changes.
    size_t seed = size_t(scene.baseImage->cacheKey());
    for (const AnnotationItem& item : scene.state->annotations)
        if (const auto* redact = item.kind.as<AnnotationKind::Redact>())
            seed = qHashMulti(seed, redact->rect.origin.x, redact->rect.origin.y, redact->rect.size.width,
                              redact->rect.size.height, int(redact->mode), item.style);
    return seed;
}

void drawPass4Magnifiers(QPainter& p, const CanvasScene& scene, CanvasCaches& caches,
                         const std::vector<AnnotationRenderer::RedactionCover>& covers)
{
    // Worked out once for all lenses, as it does not depend on the single lens.
    const size_t context = redactionContext(scene);
    for (const AnnotationItem& item : scene.state->annotations) {
        const auto* lens = item.kind.as<AnnotationKind::Magnifier>();
        if (!lens)
            continue;
        // The lens with its drop shadow and rings.
        const double reach = lens->radius + 48;
        // A radius of 60 gives a square with sides of 216 around the centre.
        const Rect area(lens->center.x - reach, lens->center.y - reach, 2 * reach, 2 * reach);
        CanvasCaches::SpriteKey key{item, std::nullopt, NumberingOptions(), false, false, context};
        caches.drawSprite(p, std::move(key), area, [&](QPainter& q) { drawLens(q, scene, item, covers); });
        const bool selected = item.id == scene.selectedID;
        outline(p, item.boundingBox(NumberingOptions()).insetBy(-3, -3), selected,
                !selected && item.id == scene.hoveredID, 1.8, 5, 4, 1.3);
    }
    // The draft is drawn directly, above the finished lenses and past the cache, where a bitmap
    // for each step of a drag would be of no further use.
    if (scene.draft && scene.draft->kind.is<AnnotationKind::Magnifier>())
        drawLens(p, scene, *scene.draft, covers);
}

bool isPass5Kind(const AnnotationItem& item)
{
    using C = AnnotationKind::Case;
    // Names the kinds the first four passes draw, so any other kind lands in the fifth. A new kind
    // that gets a pass of its own must be listed here too, or it would be painted twice.
    const C k = item.kind.kindCase();
    return k != C::redact && k != C::spotlight && k != C::magnifier && k != C::imageOverlay;
}

// Whether an item's drawing (stroke, shadow and outline room as the renderer allows) can touch
// the part of the view being painted.
bool reaches(const AnnotationItem& item, const NumberingOptions& options, const std::optional<QString>& label,
             const Rect& shown)
{
    // A line width of 4 gives 32 on each side.
    const double margin = 2 * std::abs(item.style.lineWidth) + 24;
    const Rect reach = item.boundingBox(options, label).insetBy(-margin, -margin);
    // A box that is not finite or is null cannot be compared, so the item counts as visible and is
    // drawn instead of being dropped.
    if (!std::isfinite(reach.width()) || !std::isfinite(reach.height()) || reach.isNull())
        return true;
    return reach.intersects(shown);
}

void drawPass5And6(QPainter& p, const CanvasScene& scene, CanvasCaches& caches)
{
    const NumberingOptions& options = scene.state->numberingOptions;
    // The clip's bounds come back in the painter's current coordinates, which are image points
    // here, so they compare directly with the items' boxes.
    const Rect shown = Rect::fromQt(p.clipBoundingRect());
    // Qt reports an empty rectangle when no clip is set; skipping items by it would then leave out
    // everything.
    const bool culling = !p.clipBoundingRect().isEmpty();
    std::int64_t pin = 0;
    for (const AnnotationItem& item : scene.state->annotations) {
        if (!isPass5Kind(item))
            continue;
        std::optional<QString> label;
        // The number must be taken before the skip below. If a pin outside the painted part were
        // not counted, the pins after it would change their labels while scrolling.
        if (item.isNumberedPin())
            label = options.label(pin++);
        if (item.id == scene.editingTextID || (culling && !reaches(item, options, label, shown)))
            continue;
        const bool selected = item.id == scene.selectedID;
        const bool hovered = !selected && item.id == scene.hoveredID;
        // A highlighter multiplies onto what lies beneath: its bitmap multiplies when laid on. Its
        // outline when selected or hovered would not, so then it is drawn in place.
        const auto* stroke = item.kind.as<AnnotationKind::Freehand>();
        const bool multiplies = stroke && stroke->isHighlighter;
        if (multiplies && (selected || hovered)) {
            AnnotationRenderer::drawAnnotation(item, label, options, p, selected, hovered);
            continue;
        }
        // The highlighter's pen is four and a half line widths wide.
        const double margin = (multiplies ? 2.5 : 2) * std::abs(item.style.lineWidth) + 24;
        const Rect reach = item.boundingBox(options, label).insetBy(-margin, -margin);
        // Here selection and hover belong to the key, unlike in the earlier passes, because
        // drawAnnotation draws those states into the bitmap itself.
        caches.drawSprite(
            p, CanvasCaches::SpriteKey{item, label, options, selected, hovered}, reach,
            [&](QPainter& q) { AnnotationRenderer::drawAnnotation(item, label, options, q, selected, hovered); },
            multiplies ? QPainter::CompositionMode_Multiply : QPainter::CompositionMode_SourceOver);
    }
    if (scene.draft && isPass5Kind(*scene.draft)) {
        std::optional<QString> label;
        // By now the counter equals the number of pins in the document, so the draft shows the
        // label it would get as the next one: after three pins that is index 3.
        if (scene.draft->isNumberedPin())
            label = options.label(pin);
        AnnotationRenderer::drawAnnotation(*scene.draft, label, options, p, false, false);
    }
}

void drawCropOverlay(QPainter& p, const CanvasGeometry& g)
{
    const Rect c = g.activeWorkingCropRect();
    // Written as a negated test, so a size that is not a number also ends here.
    if (!(c.width() > 2 && c.height() > 2))
        return;
    QPainterPath dim;
    // With the odd-even rule the area inside both rectangles counts twice and stays unfilled,
    // which leaves the crop clear and dims the rest of the canvas.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(g.expandedImageRect().toQt());
    dim.addRect(c.toQt());
    p.fillPath(dim, shade(0.48));
    p.setPen(Pens::make(mark(0.28), g.screenWidth(1)));
    // Two lines each way at the thirds: a crop starting at 30 and 300 wide gets them at 130 and
    // 230.
    for (int i = 1; i <= 2; ++i) {
        const double x = c.minX() + i * c.width() / 3;
        const double y = c.minY() + i * c.height() / 3;
        p.drawLine(QPointF(x, c.minY()), QPointF(x, c.maxY()));
        p.drawLine(QPointF(c.minX(), y), QPointF(c.maxX(), y));
    }
    strokeRect(p, c, Pens::make(mark(0.95), g.screenWidth(1.6)));
}

void drawCropHandles(QPainter& p, const Rect& r, const CanvasScene& scene)
{
    if (r.width() < 6 || r.height() < 6)
        return;
    // A handle being dragged stays lit even when the pointer has moved off it.
    const auto lit = [&](CanvasEdgeHandle h) { return scene.activeCropHandle == h || scene.hoveredEdgeHandle == h; };
    // A third of the shorter side at most, so two brackets on one side never meet: a side of 30
    // gives arms of 10, and from 48 up they stay at 16.
    const double L = std::min(std::min(r.width(), r.height()) / 3, 16.0);
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    const auto bracket = [&](CanvasEdgeHandle h, QPointF a, QPointF corner, QPointF b) {
        // The box grows with the arm, leaving 14 beyond it for the pen's width and the blurred
        // shadow.
        withShadow(p, handleBox(Point::fromQt(corner), L + 14), 4, 0.45, [&](QPainter& q) {
            q.setBrush(Qt::NoBrush);
            q.setPen(lit(h) ? Pens::make(brand(), 4.2, Qt::RoundCap, Qt::RoundJoin)
                            : Pens::make(mark(), 3.4, Qt::RoundCap, Qt::RoundJoin));
            q.drawPolyline(QList<QPointF>{a, corner, b});
        });
    };
    bracket(CanvasEdgeHandle::topLeft, {x0, y0 + L}, {x0, y0}, {x0 + L, y0});
    bracket(CanvasEdgeHandle::topRight, {x1 - L, y0}, {x1, y0}, {x1, y0 + L});
    bracket(CanvasEdgeHandle::bottomLeft, {x0, y1 - L}, {x0, y1}, {x0 + L, y1});
    bracket(CanvasEdgeHandle::bottomRight, {x1 - L, y1}, {x1, y1}, {x1, y1 - L});
    for (CanvasEdgeHandle h :
         {CanvasEdgeHandle::top, CanvasEdgeHandle::bottom, CanvasEdgeHandle::left, CanvasEdgeHandle::right}) {
        const bool horizontal = h == CanvasEdgeHandle::top || h == CanvasEdgeHandle::bottom;
        const double length = lit(h) ? 30 : 24;
        const double thickness = lit(h) ? 6 : 5;
        const QSizeF size = horizontal ? QSizeF(length, thickness) : QSizeF(thickness, length);
        const Point c = handlePoint(h, r);
        // Centred on the handle's point, so half of the pill lies outside the crop; this is why it
        // is drawn without the sheet's clip.
        const QRectF pill(c.x - size.width() / 2, c.y - size.height() / 2, size.width(), size.height());
        withShadow(p, handleBox(c, 28), 4, 0.45, [&](QPainter& q) {
            q.setPen(Pens::make(brand(), 1.2));
            q.setBrush(lit(h) ? brand() : mark());
            q.drawRoundedRect(pill, thickness / 2, thickness / 2);
        });
    }
}

void drawSelectedCanvasFrame(QPainter& p, const Rect& r, bool canvasSelected)
{
    strokeRect(p, r, canvasSelected ? dashedPen(brand(), 1.8, 6, 4) : dashedPen(brand(0.7), 1.3, 6, 4));
}

void drawCanvasEdgeHandles(QPainter& p, const Rect& r, const CanvasScene& scene)
{
    for (CanvasEdgeHandle h : CanvasEdgeHandles::allCases) {
        const bool lit = scene.activeCanvasEdgeHandle == h || scene.hoveredEdgeHandle == h;
        const Point c = handlePoint(h, r);
        withShadow(p, handleBox(c, 24), 3, 0.25, [&](QPainter& q) {
            q.setPen(lit ? Pens::make(mark(), 1.5) : Pens::make(brand(0.65), 1.2));
            q.setBrush(lit ? brand() : mark());
            // The return for corners leaves the drawing callback and not the loop, so the
            // remaining handles are still drawn.
            if (isCorner(h)) {
                const double d = lit ? 9 : 7;
                q.drawEllipse(QRectF(c.x - d / 2, c.y - d / 2, d, d));
                return;
            }
            const bool horizontal = h == CanvasEdgeHandle::top || h == CanvasEdgeHandle::bottom;
            const double t = lit ? 6 : 5;
            const double l = lit ? 28 : 22;
            const QSizeF size = horizontal ? QSizeF(l, t) : QSizeF(t, l);
            q.drawRoundedRect(QRectF(c.x - size.width() / 2, c.y - size.height() / 2, size.width(), size.height()),
                              t / 2, t / 2);
        });
    }
}

void drawResizeHandles(QPainter& p, const AnnotationItem& item, const CanvasGeometry& g)
{
    for (const AnnotationHandlePosition& h : item.resizeHandlePositions()) {
        // The positions are in image space and are converted one by one, so the knobs follow the
        // zoom while their size stays the same.
        const Point v = g.toView(h.point);
        // The arrow's control point swaps fill and rim colours and is slightly larger, to tell it
        // from the handles that resize.
        const bool control = h.handle == AnnotationHandle::arrowControlPoint;
        const double radius = control ? 5.2 : 4.8;
        withShadow(p, handleBox(v, 14), 3, 0.35, [&](QPainter& q) {
            q.setPen(Pens::make(control ? mark() : brand(), 1.8));
            q.setBrush(control ? brand() : mark());
            q.drawEllipse(QPointF(v.x, v.y), radius, radius);
        });
    }
}

void drawBadge(QPainter& p, const CanvasScene& scene, const Rect& imageRect, const Rect& anchor)
{
    const QString text = badgeText(imageRect, scene.scaleFactor, scene.state->canvasExpansion);
    const QFont font = Fonts::make(11.5, FontWeight::semibold, FontDesign::monospaced);
    const QSizeF t = Fonts::measureLine(text, font);
    // Adds 10 at the left and right and 5 above and below: a text of 80 x 14 gets a badge of 100 x
    // 24, and the text is then placed at that same offset.
    const QRectF badge = badgeRect(QSizeF(t.width() + 20, t.height() + 10), anchor, scene.bounds.width);
    p.setPen(Pens::make(brand(0.65), 1));
    p.setBrush(QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::scrim), 0.92));
    p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    p.setFont(font);
    p.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    p.drawText(QRectF(badge.x() + 10, badge.y() + 5, t.width(), t.height()), Qt::TextSingleLine, text);
}

} // namespace

QString badgeText(const Rect& rect, double scaleFactor, const CanvasExpansion& e)
{
    // The size is shown in pixels and the margins in logical points: 200 x 100 at scale 2 with a
    // top margin of 20 and a left one of 10 reads "400 × 200 px  (↑20 ←10)".
    const double s = Numeric::effectiveScale(scaleFactor);
    const auto whole = [](double v) { return QString::number(qint64(Numeric::roundHalfAwayFromZero(v))); };
    QString text = whole(rect.width() * s) + QStringLiteral(" × ") + whole(rect.height() * s) + QStringLiteral(" px");
    QStringList margins;
    if (e.top > 0)
        margins << QStringLiteral("↑") + whole(e.top);
    if (e.bottom > 0)
        margins << QStringLiteral("↓") + whole(e.bottom);
    if (e.left > 0)
        margins << QStringLiteral("←") + whole(e.left);
    if (e.right > 0)
        margins << QStringLiteral("→") + whole(e.right);
    if (!margins.isEmpty())
        text += QStringLiteral("  (") + margins.join(QLatin1Char(' ')) + QLatin1Char(')');
    return text;
}

QString emptyStateMessage(const QString& area, const QString& quick)
{
    QString hint;
    // The hint depends on the quick shortcut and is left empty without one; the area shortcut is
    // merely added to it.
    if (!quick.isEmpty())
        hint = area.isEmpty() ? L10n::t(L10nKey::canvasEmptyHintQuickShortcut, {{"quick", quick}})
                              : L10n::t(L10nKey::canvasEmptyHintBothShortcuts, {{"area", area}, {"quick", quick}});
    return L10n::t(L10nKey::canvasEmptyState,
                   {{"shortcuts", hint}, {"pastekeys", KeyNames::localized(EditorCommandKeys::pasteOnCanvas)}});
}

QRectF badgeRect(QSizeF size, const Rect& anchor, double viewWidth)
{
    // Centred over the anchor but kept 12 from the sides: in a view 400 wide, a badge 100 wide
    // over an anchor centred at 380 moves from 330 to 288. The left limit is applied last and wins
    // when the view is too narrow.
    const double x = std::max(std::min(anchor.midX() - size.width() / 2, viewWidth - size.width() - 12), 12.0);
    // Sits 10 above the anchor, or slides down over it near the top: an anchor at 20 and a height
    // of 24 give -14, which becomes 10.
    const double y = std::max(anchor.minY() - size.height() - 10, 10.0);
    return QRectF(QPointF(x, y), size);
}

void paint(QPainter& p, const CanvasScene& scene, CanvasCaches& caches)
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF bounds(0, 0, scene.bounds.width, scene.bounds.height);
    p.fillRect(bounds, QuilloraTheme::color(QuilloraTheme::ColorRole::canvas, scene.appearance));
    // The code below dereferences both the capture and the state, so this return has to come
    // before any of it.
    if (!scene.baseImage || !scene.state) {
        drawEmptyState(p, scene);
        return;
    }
    const CanvasGeometry& g = scene.geometry;
    const Rect R = g.imageDrawRect();
    const double s = g.effectiveScale();
    const Rect V = g.visibleImageRect();
    const Size F = g.fullImageLogicalSize();
    const CanvasExpansion& E = scene.state->canvasExpansion;
    const std::optional<ColorRGBA> fill = fillColor(E.fill);

    // The sheet under the picture, with its drop shadow below it.
    QPointF shadowOffset;
    // The call also fills in shadowOffset, which the clip and the drawing below depend on.
    const QImage& shadow = caches.sheetShadow(R.toQt().size(), p.device()->devicePixelRatioF(), &shadowOffset);
    // Only the part beside the sheet shows: the sheet covers the rest.
    p.save();
    // The shadow's size is in device pixels and is divided by its ratio to get view units. The
    // hole for the sheet is one unit smaller on each side, so the shadow runs slightly under the
    // sheet and leaves no gap along its edge.
    p.setClipRegion(QRegion(QRectF(R.toQt().topLeft() + shadowOffset, QSizeF(shadow.size()) / shadow.devicePixelRatio())
                                .toAlignedRect())
                        .subtracted(QRegion(R.toQt().toRect().adjusted(1, 1, -1, -1))),
                    Qt::IntersectClip);
    p.drawImage(R.toQt().topLeft() + shadowOffset, shadow);
    p.restore();
    // The sheet and the picture share their edges on whole device pixels: a sheet edge part-way
    // into a pixel would show as a light line beside a dark picture.
    const double dpr = p.device()->devicePixelRatioF();
    const QRectF sheetRect = onDevicePixels(R.toQt(), dpr);
    const QColor sheet = fill ? fill->toQColor() : mark(0.95);
    p.fillRect(sheetRect, sheet);

    // This save holds both the clip and the transform set further down; the restore after the crop
    // overlay undoes them together.
    p.save();
    p.setClipRect(sheetRect, Qt::IntersectClip);
    if (!E.isEmpty()) {
        if (!fill)
            drawCheckerboard(p, sheetRect);
        else
            p.fillRect(sheetRect, sheet);
    }
    // The picture itself: shown smaller than its pixels, a copy of a reduction made once.
    const QRectF picture = onDevicePixels(g.toView(Rect(0, 0, F.width, F.height)).toQt(), dpr);
    const QSize devicePixels(int(std::lround(picture.width() * dpr)), int(std::lround(picture.height() * dpr)));
    // A reduction is drawn now, while the painter is still in view coordinates; when there is
    // none, the capture itself is drawn below, after the switch to image coordinates.
    const QImage* reduced = caches.displayImage(*scene.baseImage, devicePixels);
    if (reduced)
        p.drawImage(picture, *reduced);
    // The shift comes before the scale because it is in view units. An image point x lands on
    // R.minX + s * (x - V.minX), the same mapping as toView, so drawing and hit testing agree.
    p.translate(R.minX() - s * V.minX(), R.minY() - s * V.minY());
    p.scale(s, s);
    if (!reduced)
        p.drawImage(QRectF(0, 0, F.width, F.height), *scene.baseImage);
    if (!E.isEmpty()) {
        // On the dark fill a dark line would not be seen, so the line marking the picture's edge
        // turns light there.
        const bool dark = E.fill == CanvasExpansionFill::dark;
        strokeRect(p, Rect(0, 0, F.width, F.height),
                   dashedPen(dark ? mark(0.1) : shade(0.1), g.screenWidth(1), g.screenWidth(4), g.screenWidth(4)));
    }
    // The order decides what covers what: spotlights dim overlays and redactions, while lenses and
    // the remaining annotations lie above the dimming. The redactions must also come before the
    // lenses, which need their covers.
    drawPass1Overlays(p, scene, caches, g);
    const std::vector<AnnotationRenderer::RedactionCover> covers = drawPass2Redactions(p, scene, caches);
    drawPass3Spotlights(p, scene, caches, g);
    drawPass4Magnifiers(p, scene, caches, covers);
    drawPass5And6(p, scene, caches);
    if (g.isEditingCrop())
        drawCropOverlay(p, g);
    p.restore();

    // Back in view coordinates and free of the sheet's clip, so handles can reach past the edges
    // and keep their size at any zoom.
    if (g.isEditingCrop()) {
        const Rect c = g.activeWorkingCropRect();
        const Rect cv = g.toView(c);
        drawCropHandles(p, cv, scene);
        drawBadge(p, scene, c, cv);
    }
    if (scene.showFrameHandles) {
        drawSelectedCanvasFrame(p, R, scene.isCanvasSelected);
        drawCanvasEdgeHandles(p, R, scene);
    }
    if (!g.isEditingCrop() && scene.selectedID) {
        // A selected id that is not in the document matches nothing and simply leaves the handles
        // out.
        for (const AnnotationItem& item : scene.state->annotations)
            if (item.id == *scene.selectedID) {
                drawResizeHandles(p, item, g);
                break;
            }
    }
    // Shown during a frame drag: the text measures the visible part in image points, while the
    // position follows the drawn rectangle in view coordinates.
    if (scene.activeCanvasEdgeHandle)
        drawBadge(p, scene, V, R);
}

} // namespace quillora::CanvasPainter
