#include "Capture/Selection/SelectionOverlayPainter.h"

#include "Capture/Selection/SelectionOverlayView.h"
#include "Localization/L10n.h"
#include "Support/Fonts.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilUIScaleValue.h"
#include "Theme/QuilloraTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillora {

namespace {

using QuilloraTheme::ColorRole;

QColor brand()
{
    return QuilloraTheme::color(ColorRole::accent);
}

QColor ink(double alpha)
{
    return QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::scrim), alpha);
}

QColor mark(double alpha = 1)
{
    return QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::onAccent), alpha);
}

QColor shade(double alpha)
{
    return QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::canvasShade), alpha);
}

QPen pen(const QColor& colour, double width)
{
    QPen p(colour, width);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// The view works bottom-up; Qt draws top-down.
struct Flip {
    double height;
    QRectF operator()(const Rect& r) const { return QRectF(r.minX(), height - r.maxY(), r.width(), r.height()); }
    QPointF operator()(Point p) const { return QPointF(p.x, height - p.y); }
};

// The bars and pills grow with the interface scale like every other text of the program.
double uiScale()
{
    return QuilUIScaleValue::shared().scale();
}

QFont pillFont(double size)
{
    return Fonts::make(QuilUIScale::snappedFontSize(size, uiScale()), FontWeight::medium);
}

Rect drawPill(QPainter& p, const Flip& flip, Size bounds, const QString& text, double fontSize, Point at)
{
    const double k = uiScale();
    const QFont font = pillFont(fontSize);
    const QSizeF s = Fonts::measureLine(text, font);
    const double x = std::max(std::min(at.x, bounds.width - s.width() - 30 * k), 10.0);
    const double y = std::max(std::min(at.y, bounds.height - s.height() - 20 * k), 10.0);
    const Rect pill(x, y, s.width() + 22 * k, s.height() + 12 * k);
    p.save();
    p.setPen(pen(QuilloraTheme::withOpacity(brand(), 0.55), 1));
    p.setBrush(ink(0.88));
    p.drawRoundedRect(flip(pill), 9 * k, 9 * k);
    p.setFont(font);
    p.setPen(mark());
    p.drawText(flip(pill), Qt::AlignCenter, text);
    p.restore();
    return pill;
}

// Shows the screen inside r: the frozen picture, or a clear hole onto the live screen.
void undim(QPainter& p, const Flip& flip, const SelectionOverlayView& view, const Rect& r, bool showSnapshot)
{
    const QRectF target = flip(r);
    p.save();
    if (showSnapshot) {
        p.setClipRect(target);
        p.drawImage(QRectF(0, 0, view.size().width, view.size().height), view.snapshot()->image);
    } else {
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(target, Qt::transparent);
    }
    p.restore();
}

void drawCornerTicks(QPainter& p, const Flip& flip, const Rect& r)
{
    const double l = SelectionOverlayPainter::cornerTickLength(r.width(), r.height());
    const Point corners[4][3] = {
        {{r.minX(), r.minY() + l}, {r.minX(), r.minY()}, {r.minX() + l, r.minY()}},
        {{r.maxX() - l, r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.minY() + l}},
        {{r.minX(), r.maxY() - l}, {r.minX(), r.maxY()}, {r.minX() + l, r.maxY()}},
        {{r.maxX() - l, r.maxY()}, {r.maxX(), r.maxY()}, {r.maxX(), r.maxY() - l}},
    };
    for (const auto& c : corners) {
        const QPointF line[3] = {flip(c[0]), flip(c[1]), flip(c[2])};
        p.drawPolyline(line, 3);
    }
}

void drawAreaSelection(QPainter& p, const Flip& flip, SelectionOverlayView& view, bool showSnapshot)
{
    const Size bounds = view.size();
    if (view.selectionRect()) {
        const Rect r = view.selectionOnScreen();
        if (r.width() > 1 && r.height() > 1) {
            undim(p, flip, view, r, showSnapshot);
            p.setBrush(Qt::NoBrush);
            p.setPen(pen(brand(), 1.75));
            p.drawRect(flip(r));
            p.setPen(pen(mark(0.96), 2.6));
            drawCornerTicks(p, flip, r);
            const QString label = QStringLiteral("%1 \u00d7 %2")
                                      .arg(static_cast<long long>(std::llround(r.width())))
                                      .arg(static_cast<long long>(std::llround(r.height())));
            drawPill(p, flip, bounds, label, 12.5, Point(r.minX(), std::min(r.maxY() + 8, bounds.height - 34)));
            return;
        }
    }
    const Point m = view.mouseLocalPoint();
    if (view.isMouseInside() && Rect(0, 0, bounds.width, bounds.height).contains(m)) {
        p.save();
        QPen dash = pen(mark(0.52), 1);
        dash.setDashPattern({4, 4});
        p.setPen(dash);
        p.drawLine(flip(Point(0, m.y)), flip(Point(bounds.width, m.y)));
        p.drawLine(flip(Point(m.x, 0)), flip(Point(m.x, bounds.height)));
        p.restore();
    }
}

void drawWindowHighlight(QPainter& p, const Flip& flip, SelectionOverlayView& view, bool showSnapshot)
{
    if (!view.hoveredWindow()) {
        return;
    }
    const SelectableWindowInfo& w = *view.hoveredWindow();
    const Rect bounds(0, 0, view.size().width, view.size().height);
    const Rect e = view.toLocal(w.frame).intersected(bounds);
    if (e.isEmpty()) {
        return;
    }
    undim(p, flip, view, e, showSnapshot);
    p.fillRect(flip(e), QuilloraTheme::withOpacity(brand(), 0.14));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(brand(), 3));
    p.drawRect(flip(e.insetBy(1.5, 1.5)));
    const QString label = w.title.isEmpty() ? w.appName : w.appName + QStringLiteral(" \u2014 ") + w.title;
    drawPill(p, flip, view.size(), label, 12.5, Point(e.minX() + 12, std::max(e.maxY() - 38, 12.0)));
}

void drawPixelLoupe(QPainter& p, const Flip& flip, SelectionOverlayView& view)
{
    if (!view.snapshot()) {
        return;
    }
    const QImage& image = view.snapshot()->image;
    const Point m = view.mouseLocalPoint();
    const double width = view.size().width;
    const double height = view.size().height;
    double x0 = m.x + 22;
    if (x0 + 124 + 12 > width) {
        x0 = m.x - 124 - 22;
    }
    double y0 = m.y - 134 - 22;
    if (y0 < 12) {
        y0 = m.y + 22;
    }
    const double x = std::max(std::min(x0, width - 136), 12.0);
    const double y = std::max(std::min(y0, height - 146), 12.0);
    const Rect panel(x, y, 124, 134);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(shade(60 / 255.0));
    p.drawRoundedRect(flip(panel.offsetBy(0, -4)), 12, 12);
    p.setBrush(ink(0.94));
    p.drawRoundedRect(flip(panel), 12, 12);
    p.restore();

    const auto [px, py] = view.pixelCoordinate(m);
    const Rect grid(x + 18, y + 134 - 6 - 88, 88, 88);
    const int ox = std::max(std::min(px - 5, image.width() - 11), 0);
    const int oy = std::max(std::min(py - 5, image.height() - 11), 0);
    const QImage crop = image.copy(ox, oy, 11, 11);
    if (!crop.isNull()) {
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(flip(grid), 7, 7);
        p.setClipPath(clip);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(flip(grid), crop);
        p.setPen(pen(mark(0.14), 0.5));
        for (int i = 8; i <= 80; i += 8) {
            p.drawLine(flip(Point(grid.minX() + i, grid.minY())), flip(Point(grid.minX() + i, grid.maxY())));
            p.drawLine(flip(Point(grid.minX(), grid.minY() + i)), flip(Point(grid.maxX(), grid.minY() + i)));
        }
        p.setPen(pen(brand(), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(flip(Rect(grid.minX() + (px - ox) * 8, grid.maxY() - (py - oy + 1) * 8, 8, 8)));
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QuilloraTheme::withOpacity(brand(), 0.65), 1.2));
    p.drawRoundedRect(flip(panel), 12, 12);

    // Made per paint: the face follows the interface language.
    const QFont colourFont = Fonts::make(10.5, FontWeight::bold, FontDesign::monospaced);
    QString hex = QStringLiteral("#------");
    if (const auto& rgb = view.sampledRGB()) {
        hex = QStringLiteral("#%1%2%3")
                  .arg(rgb->r, 2, 16, QLatin1Char('0'))
                  .arg(rgb->g, 2, 16, QLatin1Char('0'))
                  .arg(rgb->b, 2, 16, QLatin1Char('0'))
                  .toUpper();
        p.setBrush(QColor(rgb->r, rgb->g, rgb->b));
        p.setPen(pen(mark(0.8), 1));
        p.drawRect(flip(Rect(x + 10, y + 18, 10, 10)));
    }
    p.setFont(colourFont);
    p.setPen(mark());
    p.drawText(flip(Point(x + 26, y + 19)), hex);
    const QString line = SelectionOverlayPainter::coordinateLine(std::llround(m.x), std::llround(height - m.y));
    p.setFont(SelectionOverlayPainter::coordinateFont(line));
    p.setPen(mark(0.68));
    p.drawText(flip(Point(x + 10, y + 6)), line);
}

void drawTopHintPill(QPainter& p, const Flip& flip, SelectionOverlayView& view)
{
    SelectionOverlayView::HitRects hits;
    const double k = uiScale();
    const QFont tabFont = Fonts::make(QuilUIScale::snappedFontSize(12.5, k), FontWeight::semibold);
    const QFont small = pillFont(11.5);
    const Size bounds = view.size();
    const SelectionMode mode = view.mode();
    const QString tabs[3] = {L10n::t(L10nKey::overlayModeArea), L10n::t(L10nKey::overlayModeWindow),
                             L10n::t(L10nKey::overlayModeScroll)};
    double tabWidth[3];
    double total = 0;
    for (int i = 0; i < 3; ++i) {
        tabWidth[i] = Fonts::measureLine(tabs[i], tabFont).width() + 24 * k;
        total += tabWidth[i];
    }
    const QString cancel = L10n::t(L10nKey::overlayCancel);
    const double cancelEstimate = Fonts::measureLine(cancel, small).width() + 20 * k;
    std::optional<QString> freeze;
    if (mode == SelectionMode::area && view.snapshot() && view.offersLive()) {
        freeze = L10n::t(view.isFrozen() ? L10nKey::overlayFreezeOn : L10nKey::overlayFreezeOff);
    }
    std::optional<QString> cursor;
    if (mode != SelectionMode::scroll) {
        cursor = L10n::t(view.captureCursor() ? L10nKey::overlayCursorOn : L10nKey::overlayCursorOff);
    }
    const double freezeEstimate = freeze ? Fonts::measureLine(*freeze, small).width() + 26 * k : 0;
    const double cursorEstimate = cursor ? Fonts::measureLine(*cursor, small).width() + 26 * k : 0;
    const double w = total + 8 * k;
    const double y = bounds.height - 24 - 36 * k;
    const double x =
        std::max((bounds.width - (w + cancelEstimate + freezeEstimate + cursorEstimate + 6 * k)) * 0.5, 12.0);
    const Rect bar(x, y, w, 36 * k);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(shade(50 / 255.0));
    p.drawRoundedRect(flip(bar.offsetBy(0, -3 * k)), 11 * k, 11 * k);
    p.setBrush(ink(0.92));
    p.setPen(pen(QuilloraTheme::withOpacity(brand(), 0.55), 1));
    p.drawRoundedRect(flip(bar), 11 * k, 11 * k);
    p.restore();
    double tx = x + 4 * k;
    Rect* tabHits[3] = {&hits.areaTab, &hits.windowTab, &hits.scrollTab};
    const SelectionMode modes[3] = {SelectionMode::area, SelectionMode::window, SelectionMode::scroll};
    p.setFont(tabFont);
    for (int i = 0; i < 3; ++i) {
        const Rect tab(tx, y + 4 * k, tabWidth[i], 28 * k);
        if (modes[i] == mode) {
            p.setPen(Qt::NoPen);
            p.setBrush(brand());
            p.drawRoundedRect(flip(tab), 8 * k, 8 * k);
        }
        p.setPen(modes[i] == mode ? mark() : mark(0.76));
        p.drawText(flip(tab), Qt::AlignCenter, tabs[i]);
        *tabHits[i] = tab;
        tx += tabWidth[i];
    }
    double px = bar.maxX() + 6 * k;
    if (freeze) {
        hits.freezePill = drawPill(p, flip, bounds, *freeze, 11.5, Point(px, y + 3 * k));
        px = hits.freezePill.maxX() + 6 * k;
    }
    if (cursor) {
        hits.cursorPill = drawPill(p, flip, bounds, *cursor, 11.5, Point(px, y + 3 * k));
        px = hits.cursorPill.maxX() + 6 * k;
    }
    hits.cancelPill = drawPill(p, flip, bounds, cancel, 11.5, Point(px, y + 3 * k));

    QString hint;
    const QString separator = QStringLiteral("  \u2022  ");
    switch (mode) {
    case SelectionMode::area:
        hint = L10n::t(L10nKey::overlayAreaSelect) + separator + L10n::t(L10nKey::overlaySpaceMove) + separator
               + L10n::t(L10nKey::overlayCopyHex);
        if (!view.hintText().isEmpty()) {
            hint = view.hintText() + separator + hint;
        }
        break;
    case SelectionMode::window: hint = L10n::t(L10nKey::overlayWindowShortHint); break;
    case SelectionMode::scroll: hint = L10n::t(L10nKey::overlayScrollHint); break;
    }
    const double hintWidth = Fonts::measureLine(hint, small).width();
    drawPill(p, flip, bounds, hint, 11.5, Point(std::max((bounds.width - hintWidth - 22 * k) * 0.5, 12.0), y - 34 * k));
    view.setHitRects(hits);
}

} // namespace

double SelectionOverlayPainter::cornerTickLength(double width, double height)
{
    return std::min(std::min(width, height) / 3, 14.0);
}

QString SelectionOverlayPainter::coordinateLine(long long x, long long y)
{
    return QStringLiteral("X:%1 Y:%2  \u2022  C").arg(x).arg(y);
}

QFont SelectionOverlayPainter::coordinateFont(const QString& line)
{
    double size = 9.5;
    QFont font = Fonts::make(size, FontWeight::regular, FontDesign::monospaced);
    // Five-digit places on wide layouts, and faces wider than the usual one, take a smaller size.
    while (size > 6 && Fonts::measureLine(line, font).width() > loupeTextRoom) {
        size -= 0.25;
        font = Fonts::make(size, FontWeight::regular, FontDesign::monospaced);
    }
    return font;
}

void SelectionOverlayPainter::paint(QPainter& p, SelectionOverlayView& view, bool compositing)
{
    const Flip flip{view.size().height};
    const QRectF all(0, 0, view.size().width, view.size().height);
    // Without a compositor a live panel has nothing to see through: it shows the snapshot.
    const bool showSnapshot = view.snapshot() && (view.isFrozen() || !compositing);
    // The full-screen layers take the untransformed fast paths: no antialiasing, no scaling
    // where the snapshot already has the device size.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (showSnapshot) {
        p.drawImage(all, view.snapshot()->image);
    } else {
        p.fillRect(all, Qt::transparent);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(all, shade(std::lround(0.32 * 255) / 255.0));
    p.setRenderHint(QPainter::Antialiasing);
    switch (view.mode()) {
    case SelectionMode::area: drawAreaSelection(p, flip, view, showSnapshot); break;
    case SelectionMode::window: drawWindowHighlight(p, flip, view, showSnapshot); break;
    case SelectionMode::scroll:
        if (!view.selectionRect()) {
            drawWindowHighlight(p, flip, view, showSnapshot);
        } else {
            const Rect r = view.selectionRect()->standardized();
            if (r.width() <= 10 || r.height() <= 10) {
                drawWindowHighlight(p, flip, view, showSnapshot);
            }
        }
        drawAreaSelection(p, flip, view, showSnapshot);
        break;
    }
    if (view.mode() == SelectionMode::area && view.isMouseInside() && all.contains(flip(view.mouseLocalPoint()))) {
        drawPixelLoupe(p, flip, view);
    }
    drawTopHintPill(p, flip, view);
}

} // namespace quillora
