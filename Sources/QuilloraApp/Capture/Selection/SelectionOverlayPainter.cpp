/*
 * Paints one screen's selection panel from bottom to top: the full-screen picture or transparency,
 * a dim layer, the selection or window highlight, the loupe, and the top bar last. paint works in
 * the view's local logical points and reads its state from the view; the one thing it writes back
 * is the bar's hit rectangles, which the view's mouseDown tests. movingArea takes its rectangles
 * from the same helpers as the drawing, so a shape changed in one place has to be changed in the
 * other. Measured bar layouts and loupe fonts live in function statics without a lock, so the
 * painting has to stay on one thread.
 */
#include "Capture/Selection/SelectionOverlayPainter.h"

#include "Capture/Selection/SelectionOverlayView.h"
#include "Localization/Fonts.h"
#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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

// Flat caps end a line exactly at its end points, so the dashes and ticks do not grow by half the
// pen's width; miter joins keep the corners of rectangles and ticks sharp.
QPen pen(const QColor& colour, double width)
{
    QPen p(colour, width);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// The bars and pills grow with the interface scale `k` like every other text of the program.
QFont pillFont(double size, double k)
{
    // movingArea has to ask for the same size as the drawing (12.5 for the moving pills), or the
    // repainted area would not match the pill.
    return Fonts::make(QuilUIScale::snappedFontSize(size, k), FontWeight::medium);
}

// Where a pill whose lower-left corner is at `at` goes, kept inside the bounds.
Rect pillRect(Size bounds, const QString& text, const QFont& font, Point at, double k)
{
    const QSizeF s = Fonts::measureLine(text, font);
    // The padding is 11k on the left and right and 6k above and below, since drawPillAt centres
    // the text.
    const double width = s.width() + 22 * k;
    const double height = s.height() + 12 * k;
    // The limit leaves 8k free at the right edge: on a screen 1000 wide with k = 1, a text of 100
    // makes a pill of 122 that starts at 870 at most and ends at 992. The left bound of 10 is
    // applied last, so a pill too wide for the screen runs off to the right and keeps its
    // beginning visible.
    const double x = std::max(std::min(at.x, bounds.width - s.width() - 30 * k), 10.0);
    // The bound at the screen's lower edge last: it wins where the screen is too short for both.
    const double y = std::min(std::max(at.y - height, 8 * k), bounds.height - 10 - height);
    return Rect(x, y, width, height);
}

void drawPillAt(QPainter& p, const Rect& pill, const QString& text, const QFont& font, double k)
{
    // Saved and restored because the pill changes the pen, brush and font, which callers may still
    // need for what they draw next.
    p.save();
    p.setPen(pen(QuilloraTheme::withOpacity(brand(), 0.55), 1));
    p.setBrush(ink(0.88));
    p.drawRoundedRect(pill.toQt(), 9 * k, 9 * k);
    p.setFont(font);
    p.setPen(mark());
    p.drawText(pill.toQt(), Qt::AlignCenter, text);
    p.restore();
}

// A pill whose lower-left corner is at `at`, kept inside the bounds.
Rect drawPill(QPainter& p, Size bounds, const QString& text, double fontSize, Point at, double k)
{
    const QFont font = pillFont(fontSize, k);
    const Rect pill = pillRect(bounds, text, font, at, k);
    drawPillAt(p, pill, text, font, k);
    return pill;
}

// What a pill's pen and antialiasing touch around its rectangle, in whole pixels.
QRect touched(const Rect& r, double margin)
{
    // toAlignedRect rounds outwards, so partly covered pixels count too: a span from 10.5 to 20.5
    // with margin 2 becomes 8.5 to 22.5 and then 8 to 23.
    return r.insetBy(-margin, -margin).toQt().toAlignedRect();
}

QString sizeLabel(const Rect& r)
{
    // The numbers are logical points rounded to the nearest whole one, not pixels of the snapshot:
    // a width of 199.5 reads as 200.
    return QStringLiteral("%1 \u00d7 %2")
        .arg(static_cast<long long>(std::llround(r.width())))
        .arg(static_cast<long long>(std::llround(r.height())));
}

Point sizeLabelCorner(const Rect& r)
{
    // The pill ends 8 above the selection: a top edge at 300 puts its lower edge at 292. Near the
    // screen's top the corner stops at 34, so the label then lies over the selection instead of
    // leaving the screen.
    return Point(r.minX(), std::max(r.minY() - 8, 34.0));
}

QString windowLabel(const SelectableWindowInfo& w)
{
    return w.title.isEmpty() ? w.appName : w.appName + QStringLiteral(" \u2014 ") + w.title;
}

// The part of the screen a hovered window's highlight covers; empty when none.
Rect highlightRect(const SelectionOverlayView& view)
{
    // Callers test the result with isEmpty, which covers both no hovered window and a window that
    // lies wholly on another screen.
    if (!view.hoveredWindow()) {
        return Rect();
    }
    const Rect bounds(0, 0, view.size().width, view.size().height);
    // Window frames are in global coordinates, so the screen's origin is taken off first. For a
    // screen that starts at x = 1920, a window from 1900 to 2500 becomes -20 to 580 and is cut to
    // 0 to 580.
    return view.hoveredWindow()
        ->frame.offsetBy(-view.screenFrame().minX(), -view.screenFrame().minY())
        .intersected(bounds);
}

Point windowLabelCorner(const SelectionOverlayView& view, const Rect& e)
{
    // The label sits inside the window, its lower edge 38 below the window's top; for a window
    // that begins near the screen's bottom it stops 12 above that edge.
    return Point(e.minX() + 12, std::min(e.minY() + 38, view.size().height - 12));
}

// The loupe's panel beside the pointer, kept on the screen.
Rect loupeRect(const SelectionOverlayView& view)
{
    const Point m = view.mouseLocalPoint();
    const double width = view.size().width;
    const double height = view.size().height;
    // The panel goes 22 right of the pointer and flips to the left when it and a margin of 12 do
    // not fit. On a screen 1000 wide with the pointer at 900, 922 + 136 is beyond 1000, so the
    // panel starts at 900 - 146 = 754. The vertical side works alike with the height of 134.
    double x0 = m.x + 22;
    if (x0 + 124 + 12 > width) {
        x0 = m.x - 124 - 22;
    }
    double y0 = m.y + 22;
    if (y0 + 134 + 12 > height) {
        y0 = m.y - 134 - 22;
    }
    // 136 is the panel's width plus the margin of 12. The left bound is applied last here, so it
    // wins on a screen too narrow for both.
    const double x = std::max(std::min(x0, width - 136), 12.0);
    // The bound at the screen's lower edge last, as for the pills.
    const double y = std::min(std::max(y0, 12.0), height - 146);
    return Rect(x, y, 124, 134);
}

// The monospaced fonts of the loupe, made once per language: the face follows it.
struct LoupeFonts {
    AppLanguage language;
    QFont colour;
    // Pairs of a line's length in characters and the font found for it; coordinateFont adds them
    // as new lengths turn up.
    std::vector<std::pair<qsizetype, QFont>> coordinates;
};

LoupeFonts& loupeFonts()
{
    static LoupeFonts fonts{LocalizationManager::shared().activeLanguage(),
                            Fonts::make(10.5, FontWeight::bold, FontDesign::monospaced),
                            {}};
    const AppLanguage language = LocalizationManager::shared().activeLanguage();
    if (fonts.language != language) {
        // Replacing the whole struct also empties the coordinate fonts, which were measured with
        // the former language's face.
        fonts = {language, Fonts::make(10.5, FontWeight::bold, FontDesign::monospaced), {}};
    }
    return fonts;
}

// Shows the screen inside r: the frozen picture, or a clear hole onto the live screen.
void undim(QPainter& p, const SelectionOverlayView& view, const Rect& r, bool showSnapshot)
{
    // showSnapshot may be true only when the view has a snapshot, since the image is dereferenced
    // without a test; paint works the flag out that way.
    const QRectF target = r.toQt();
    p.save();
    if (showSnapshot) {
        // The whole picture is drawn again under a clip, with the same target as in paint, so its
        // pixels fall exactly on those of the dimmed picture beneath.
        p.setClipRect(target);
        p.drawImage(QRectF(0, 0, view.size().width, view.size().height), view.snapshot()->image);
    } else {
        // Clear mode sets the destination to transparent. With the normal mode a transparent fill
        // would change nothing and the dim layer would stay.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(target, Qt::transparent);
    }
    p.restore();
}

void drawCornerTicks(QPainter& p, const Rect& r)
{
    // The caller sets the pen. Each tick is one polyline of three points with the corner in the
    // middle, so that the pen's miter join fills the corner; two separate lines would leave a
    // notch there.
    const double l = SelectionOverlayPainter::cornerTickLength(r.width(), r.height());
    const Point corners[4][3] = {
        {{r.minX(), r.minY() + l}, {r.minX(), r.minY()}, {r.minX() + l, r.minY()}},
        {{r.maxX() - l, r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.minY() + l}},
        {{r.minX(), r.maxY() - l}, {r.minX(), r.maxY()}, {r.minX() + l, r.maxY()}},
        {{r.maxX() - l, r.maxY()}, {r.maxX(), r.maxY()}, {r.maxX(), r.maxY() - l}},
    };
    for (const auto& c : corners) {
        const QPointF line[3] = {c[0].toQt(), c[1].toQt(), c[2].toQt()};
        p.drawPolyline(line, 3);
    }
}

void drawAreaSelection(QPainter& p, SelectionOverlayView& view, bool showSnapshot)
{
    const Size bounds = view.size();
    if (view.selectionRect()) {
        const Rect r = view.selectionOnScreen();
        // A press starts with a rectangle of size zero, so the crosshair stays until the drag is
        // more than 1 in both directions. addAreaSelection in movingArea makes the same choice and
        // has to keep the same limits.
        if (r.width() > 1 && r.height() > 1) {
            undim(p, view, r, showSnapshot);
            p.setBrush(Qt::NoBrush);
            p.setPen(pen(brand(), 1.75));
            p.drawRect(r.toQt());
            // The ticks come after the outline and are wider, 2.6 against 1.75, so they cover it
            // at the corners.
            p.setPen(pen(mark(0.96), 2.6));
            drawCornerTicks(p, r);
            drawPill(p, bounds, sizeLabel(r), 12.5, sizeLabelCorner(r), view.interfaceScale());
            return;
        }
    }
    const Point m = view.mouseLocalPoint();
    if (view.isMouseInside() && Rect(0, 0, bounds.width, bounds.height).contains(m)) {
        p.save();
        QPen dash = pen(mark(0.52), 1);
        // Qt counts dash lengths in pen widths; with a pen of 1 this gives 4 points drawn and 4
        // left out.
        dash.setDashPattern({4, 4});
        p.setPen(dash);
        p.drawLine(QPointF(0, m.y), QPointF(bounds.width, m.y));
        // Upwards, so that the dashes start at the screen's lower edge.
        p.drawLine(QPointF(m.x, bounds.height), QPointF(m.x, 0));
        p.restore();
    }
}

void drawWindowHighlight(QPainter& p, SelectionOverlayView& view, bool showSnapshot)
{
    const Rect e = highlightRect(view);
    // Past this test a window is hovered, which the dereference for the label below relies on.
    if (e.isEmpty()) {
        return;
    }
    undim(p, view, e, showSnapshot);
    p.fillRect(e.toQt(), QuilloraTheme::withOpacity(brand(), 0.14));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(brand(), 3));
    // A pen of 3 reaches 1.5 to either side of its line, so the inset keeps the outline inside the
    // highlighted rectangle.
    p.drawRect(e.insetBy(1.5, 1.5).toQt());
    drawPill(p, view.size(), windowLabel(*view.hoveredWindow()), 12.5, windowLabelCorner(view, e),
             view.interfaceScale());
}

// Magnifies a square of 11 by 11 snapshot pixels around the pointer, 8 points for a pixel, which
// gives the grid of 88. Without a snapshot there are no pixels to show and nothing is drawn. The
// panel's measures are fixed and do not follow the interface scale; loupeRect and loupeTextRoom
// repeat its width of 124.
void drawPixelLoupe(QPainter& p, SelectionOverlayView& view)
{
    if (!view.snapshot()) {
        return;
    }
    const QImage& image = view.snapshot()->image;
    const Point m = view.mouseLocalPoint();
    const Rect panel = loupeRect(view);
    const double x = panel.minX();
    const double y = panel.minY();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(shade(60 / 255.0));
    p.drawRoundedRect(panel.offsetBy(0, 4).toQt(), 12, 12);
    p.setBrush(ink(0.94));
    p.drawRoundedRect(panel.toQt(), 12, 12);
    p.restore();

    const auto [px, py] = view.pixelCoordinate(m);
    const Rect grid(x + 18, y + 6, 88, 88);
    // The crop is centred on the pointer's pixel and pushed inwards at the image's edges. In an
    // image 1920 wide, px = 500 gives ox = 495 and the marker in column 5, the middle; px = 1918
    // gives ox = 1909 and the marker in column 9. An image smaller than 11 starts at 0, and
    // QImage::copy fills the rest with zero pixels.
    const int ox = std::max(std::min(px - 5, image.width() - 11), 0);
    const int oy = std::max(std::min(py - 5, image.height() - 11), 0);
    const QImage crop = image.copy(ox, oy, 11, 11);
    if (!crop.isNull()) {
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(grid.toQt(), 7, 7);
        p.setClipPath(clip);
        // Without smoothing an image pixel becomes a plain square of 8 points instead of blurring
        // into its neighbours.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(grid.toQt(), crop);
        p.setPen(pen(mark(0.14), 0.5));
        // Ten lines in each direction separate the 11 cells; the outer edges need none.
        for (int i = 8; i <= 80; i += 8) {
            p.drawLine(QPointF(grid.minX() + i, grid.maxY()), QPointF(grid.minX() + i, grid.minY()));
            p.drawLine(QPointF(grid.minX(), grid.maxY() - i), QPointF(grid.maxX(), grid.maxY() - i));
        }
        p.setPen(pen(brand(), 1.6));
        p.setBrush(Qt::NoBrush);
        // The marker follows the pointer's pixel inside the crop, so it leaves the middle where
        // the crop was pushed in from an edge.
        p.drawRect(Rect(grid.minX() + (px - ox) * 8, grid.minY() + (py - oy) * 8, 8, 8).toQt());
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QuilloraTheme::withOpacity(brand(), 0.65), 1.2));
    p.drawRoundedRect(panel.toQt(), 12, 12);

    const QFont& colourFont = loupeFonts().colour;
    // The dashes stay, and no colour swatch is drawn, when the view has no sampled colour, as when
    // the pointer is off the panel.
    QString hex = QStringLiteral("#------");
    if (const auto& rgb = view.sampledRGB()) {
        // Two hexadecimal digits for a component, padded with zero: 255, 10, 0 gives #FF0A00.
        hex = QStringLiteral("#%1%2%3")
                  .arg(rgb->r, 2, 16, QLatin1Char('0'))
                  .arg(rgb->g, 2, 16, QLatin1Char('0'))
                  .arg(rgb->b, 2, 16, QLatin1Char('0'))
                  .toUpper();
        p.setBrush(QColor(rgb->r, rgb->g, rgb->b));
        p.setPen(pen(mark(0.8), 1));
        p.drawRect(Rect(x + 10, y + 106, 10, 10).toQt());
    }
    p.setFont(colourFont);
    p.setPen(mark());
    // drawText with a point takes the text's baseline, so 115 puts the letters beside the swatch
    // that spans 106 to 116.
    p.drawText(QPointF(x + 26, y + 115), hex);
    const QString line = SelectionOverlayPainter::coordinateLine(std::llround(m.x), std::llround(m.y));
    p.setFont(SelectionOverlayPainter::coordinateFont(line));
    p.setPen(mark(0.68));
    p.drawText(QPointF(x + 10, y + 128), line);
}

// The top bar's texts, fonts and places: they change only with the mode, the toggles, the
// language and the interface scale, so they are measured once for each and kept.
struct TopBarLayout {
    // Holds what layOutTopBar reads from the view and the program. A new input of the layout has
    // to be added here as well, or a kept layout would be shown after that input had changed.
    struct Key {
        Size bounds;
        SelectionMode mode;
        int freeze; // -1 none, else on or off
        int cursor;
        QString hintText;
        AppLanguage language;
        double scale;
        bool operator==(const Key&) const = default;
    };
    Key key;
    QFont tabFont, small;
    QString tabs[3];
    Rect bar, tabRects[3];
    // Without a value where the mode does not offer the toggle; the pill then takes no room, is
    // not drawn and its hit rectangle stays at its default.
    std::optional<QString> freeze, cursor;
    QString cancel, hint;
    // The pills are drawn at these same rectangles, so what is seen and what takes a click cannot
    // drift apart.
    SelectionOverlayView::HitRects hits;
    Rect hintPill;
    // Everything the bar and its pills draw on, shadows and pens included.
    QRect extent;
};

TopBarLayout layOutTopBar(const TopBarLayout::Key& key)
{
    TopBarLayout l;
    l.key = key;
    const double k = key.scale;
    l.tabFont = Fonts::make(QuilUIScale::snappedFontSize(12.5, k), FontWeight::semibold);
    l.small = pillFont(11.5, k);
    const Size bounds = key.bounds;
    l.tabs[0] = L10n::t(L10nKey::overlayModeArea);
    l.tabs[1] = L10n::t(L10nKey::overlayModeWindow);
    l.tabs[2] = L10n::t(L10nKey::overlayModeScroll);
    double tabWidth[3];
    double total = 0;
    for (int i = 0; i < 3; ++i) {
        tabWidth[i] = Fonts::measureLine(l.tabs[i], l.tabFont).width() + 24 * k;
        total += tabWidth[i];
    }
    l.cancel = L10n::t(L10nKey::overlayCancel);
    // The estimates serve to centre the whole row; the pills' real widths and places come from
    // pillRect below.
    const double cancelEstimate = Fonts::measureLine(l.cancel, l.small).width() + 20 * k;
    if (key.freeze >= 0) {
        l.freeze = L10n::t(key.freeze == 1 ? L10nKey::overlayFreezeOn : L10nKey::overlayFreezeOff);
    }
    if (key.cursor >= 0) {
        l.cursor = L10n::t(key.cursor == 1 ? L10nKey::overlayCursorOn : L10nKey::overlayCursorOff);
    }
    const double freezeEstimate = l.freeze ? Fonts::measureLine(*l.freeze, l.small).width() + 26 * k : 0;
    const double cursorEstimate = l.cursor ? Fonts::measureLine(*l.cursor, l.small).width() + 26 * k : 0;
    // The tabs stand side by side with 4k free at either end of the bar.
    const double w = total + 8 * k;
    const double y = 24;
    // With k = 1 on a screen 1000 wide, a bar of 308 and estimates of 60, 80 and 80 plus the gap
    // of 6 make 534, so the row starts at 233. A row too wide for the screen starts at 12.
    const double x =
        std::max((bounds.width - (w + cancelEstimate + freezeEstimate + cursorEstimate + 6 * k)) * 0.5, 12.0);
    l.bar = Rect(x, y, w, 36 * k);
    double tx = x + 4 * k;
    Rect* tabHits[3] = {&l.hits.areaTab, &l.hits.windowTab, &l.hits.scrollTab};
    for (int i = 0; i < 3; ++i) {
        l.tabRects[i] = Rect(tx, y + 4 * k, tabWidth[i], 28 * k);
        *tabHits[i] = l.tabRects[i];
        tx += tabWidth[i];
    }
    double px = l.bar.maxX() + 6 * k;
    if (l.freeze) {
        // pillRect takes the lower-left corner, hence a point 3k above the bar's lower edge. The
        // next pill starts 6k after the real right end of this one.
        l.hits.freezePill = pillRect(bounds, *l.freeze, l.small, Point(px, l.bar.maxY() - 3 * k), k);
        px = l.hits.freezePill.maxX() + 6 * k;
    }
    if (l.cursor) {
        l.hits.cursorPill = pillRect(bounds, *l.cursor, l.small, Point(px, l.bar.maxY() - 3 * k), k);
        px = l.hits.cursorPill.maxX() + 6 * k;
    }
    l.hits.cancelPill = pillRect(bounds, l.cancel, l.small, Point(px, l.bar.maxY() - 3 * k), k);

    const QString separator = QStringLiteral("  \u2022  ");
    switch (key.mode) {
    case SelectionMode::area:
        l.hint = L10n::t(L10nKey::overlayAreaSelect) + separator + L10n::t(L10nKey::overlaySpaceMove) + separator
                 + L10n::t(L10nKey::overlayCopyHex);
        // The view's own hint text goes before the general area hints and is used in area mode
        // alone.
        if (!key.hintText.isEmpty()) {
            l.hint = key.hintText + separator + l.hint;
        }
        break;
    case SelectionMode::window: l.hint = L10n::t(L10nKey::overlayWindowShortHint); break;
    case SelectionMode::scroll: l.hint = L10n::t(L10nKey::overlayScrollHint); break;
    }
    const double hintWidth = Fonts::measureLine(l.hint, l.small).width();
    // 22k is the padding pillRect adds, so it is the pill that is centred: a text of 378 with k =
    // 1 makes a pill of 400, which starts at 300 on a screen 1000 wide.
    l.hintPill = pillRect(bounds, l.hint, l.small,
                          Point(std::max((bounds.width - hintWidth - 22 * k) * 0.5, 12.0), l.bar.maxY() + 34 * k), k);
    // The bar is joined with its shadow, drawn 3k lower. Whatever drawTopHintPill paints has to
    // lie within this extent, or a repaint that touches just the part outside would skip it.
    l.extent = touched(l.bar.offsetBy(0, 3 * k).united(l.bar), 2)
                   .united(touched(l.hits.cancelPill, 2))
                   .united(touched(l.hintPill, 2));
    if (l.freeze) {
        l.extent = l.extent.united(touched(l.hits.freezePill, 2));
    }
    if (l.cursor) {
        l.extent = l.extent.united(touched(l.hits.cursorPill, 2));
    }
    return l;
}

// The reference points into a vector that the next call may reorder or reallocate, so it may be
// used only until then.
const TopBarLayout& topBarLayout(const SelectionOverlayView& view)
{
    const SelectionMode mode = view.mode();
    // The toggle needs a snapshot to freeze to as well as a live screen to go back to.
    const bool offersFreeze = mode == SelectionMode::area && view.snapshot() && view.offersLive();
    const TopBarLayout::Key key{view.size(),
                                mode,
                                offersFreeze ? int(view.isFrozen()) : -1,
                                mode != SelectionMode::scroll ? int(view.captureCursor()) : -1,
                                view.hintText(),
                                LocalizationManager::shared().activeLanguage(),
                                view.interfaceScale()};
    // One for each screen and state seen lately.
    static std::vector<TopBarLayout> kept;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->key == key) {
            // Moves the found layout to the front and shifts those before it back by one: A, B, C
            // with C found becomes C, A, B. The last entry is therefore the one unused for
            // longest.
            std::rotate(kept.begin(), it, it + 1);
            return kept.front();
        }
    }
    // Drops the layout unused for longest, so that no more than eight are kept.
    if (kept.size() >= 8) {
        kept.pop_back();
    }
    kept.insert(kept.begin(), layOutTopBar(key));
    return kept.front();
}

// Whether the painting can reach a rectangle (logical pixels): a widget's repaint of part of it
// clips to that part through the engine's system clip, in device pixels.
bool reaches(QPainter& p, const QRect& logical)
{
    // An explicit clip is reported in logical coordinates and can be compared as it is.
    if (p.hasClipping()) {
        return p.clipRegion().intersects(logical);
    }
    const QPaintEngine* engine = p.paintEngine();
    // An empty system clip means that the engine sets no limit, so the whole rectangle counts as
    // reachable.
    if (engine == nullptr || engine->systemClip().isEmpty()) {
        return true;
    }
    const qreal dpr = p.device()->devicePixelRatioF();
    // Rounded outwards, so a pixel touched in part still counts: with a ratio of 1.5, a rectangle
    // at 10 of size 5 covers 15 to 22.5 and is taken as 15 to 23. The pixel ratio alone is
    // applied, so the logical origin has to be the device's origin.
    return engine->systemClip().intersects(
        QRectF(QPointF(logical.topLeft()) * dpr, QSizeF(logical.size()) * dpr).toAlignedRect());
}

void drawTopHintPill(QPainter& p, SelectionOverlayView& view)
{
    const TopBarLayout& l = topBarLayout(view);
    // Recorded before the early return, so the view gets the rectangles of the current mode and
    // toggles even when the bar itself is not repainted.
    view.setHitRects(l.hits);
    // A repaint of what the pointer moved seldom reaches the bar.
    if (!reaches(p, l.extent)) {
        return;
    }
    const double k = l.key.scale;
    const SelectionMode mode = l.key.mode;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(shade(50 / 255.0));
    // The shadow goes first and the bar covers all but its lower rim.
    p.drawRoundedRect(l.bar.offsetBy(0, 3 * k).toQt(), 11 * k, 11 * k);
    p.setBrush(ink(0.92));
    p.setPen(pen(QuilloraTheme::withOpacity(brand(), 0.55), 1));
    p.drawRoundedRect(l.bar.toQt(), 11 * k, 11 * k);
    p.restore();
    const SelectionMode modes[3] = {SelectionMode::area, SelectionMode::window, SelectionMode::scroll};
    p.setFont(l.tabFont);
    for (int i = 0; i < 3; ++i) {
        if (modes[i] == mode) {
            p.setPen(Qt::NoPen);
            p.setBrush(brand());
            p.drawRoundedRect(l.tabRects[i].toQt(), 8 * k, 8 * k);
        }
        // Set anew for each tab: the active tab's background leaves the painter without a pen, and
        // its text would not show.
        p.setPen(modes[i] == mode ? mark() : mark(0.76));
        p.drawText(l.tabRects[i].toQt(), Qt::AlignCenter, l.tabs[i]);
    }
    if (l.freeze) {
        drawPillAt(p, l.hits.freezePill, *l.freeze, l.small, k);
    }
    if (l.cursor) {
        drawPillAt(p, l.hits.cursorPill, *l.cursor, l.small, k);
    }
    drawPillAt(p, l.hits.cancelPill, l.cancel, l.small, k);
    drawPillAt(p, l.hintPill, l.hint, l.small, k);
}

} // namespace

// A third of the shorter side, at most 14, so the two ticks along one side leave at least a third
// of it free between them: 30 by 90 gives 10, 200 by 100 gives 14.
double SelectionOverlayPainter::cornerTickLength(double width, double height)
{
    return std::min(std::min(width, height) / 3, 14.0);
}

QString SelectionOverlayPainter::coordinateLine(long long x, long long y)
{
    return QStringLiteral("X:%1 Y:%2  \u2022  C").arg(x).arg(y);
}

// Looks for a font kept under the line's length and otherwise finds one by trying sizes. "X:1920
// Y:80" and "X:192 Y:800" are equally long and share an entry, so the measuring is not repeated as
// the pointer moves. It returns a copy, since adding an entry may move those in the vector.
QFont SelectionOverlayPainter::coordinateFont(const QString& line)
{
    // The face is monospaced: lines of one length take one size.
    LoupeFonts& fonts = loupeFonts();
    for (const auto& [length, font] : fonts.coordinates) {
        if (length == line.size()) {
            return font;
        }
    }
    // Goes down in steps of 0.25 until the line fits the room of 108. If the width follows the
    // size, a line of 114 at 9.5 is 111 at 9.25 and fits with 108 at 9. The search ends at 6 even
    // if the line is still too wide there.
    double size = 9.5;
    QFont font = Fonts::make(size, FontWeight::regular, FontDesign::monospaced);
    // Five-digit places on wide layouts, and faces wider than the usual one, take a smaller size.
    while (size > 6 && Fonts::measureLine(line, font).width() > loupeTextRoom) {
        size -= 0.25;
        font = Fonts::make(size, FontWeight::regular, FontDesign::monospaced);
    }
    fonts.coordinates.emplace_back(line.size(), font);
    return font;
}

// Follows the choices paint makes for the mode and the pointer. The area may be larger than what
// is drawn but not smaller, or remains of the former picture would stay on the panel after a move.
QRegion SelectionOverlayPainter::movingArea(const SelectionOverlayView& view)
{
    QRegion area;
    const Size bounds = view.size();
    const double k = view.interfaceScale();
    const QRectF all(0, 0, bounds.width, bounds.height);
    const Point m = view.mouseLocalPoint();
    const bool pointerInside = view.isMouseInside() && all.contains(m.toQt());
    const auto addHighlight = [&] {
        const Rect e = highlightRect(view);
        if (!e.isEmpty()) {
            area += touched(e, 2);
            area += touched(
                pillRect(bounds, windowLabel(*view.hoveredWindow()), pillFont(12.5, k), windowLabelCorner(view, e), k),
                2);
        }
    };
    const auto addAreaSelection = [&] {
        if (view.selectionRect()) {
            const Rect r = view.selectionOnScreen();
            if (r.width() > 1 && r.height() > 1) {
                // The ticks' pen of 2.6 reaches 1.3 beyond the rectangle; the rest of the margin
                // takes up the antialiasing.
                area += touched(r, 3);
                area += touched(pillRect(bounds, sizeLabel(r), pillFont(12.5, k), sizeLabelCorner(r), k), 2);
                return;
            }
        }
        if (pointerInside) {
            // The antialiased dashes spread over the pixel rows and columns either side.
            const int y = static_cast<int>(std::floor(m.y));
            const int x = static_cast<int>(std::floor(m.x));
            // Two rows either side of the pointer's own: m.y = 100.4 gives rows 98 to 102.
            area += QRect(0, y - 2, static_cast<int>(std::ceil(bounds.width)), 5);
            area += QRect(x - 2, 0, 5, static_cast<int>(std::ceil(bounds.height)));
        }
    };
    switch (view.mode()) {
    case SelectionMode::area: addAreaSelection(); break;
    case SelectionMode::window: addHighlight(); break;
    case SelectionMode::scroll:
        // Added whatever the selection's size, although paint leaves the highlight out once the
        // selection is more than 10 in both directions; the window's area is then still covered at
        // that change.
        addHighlight();
        addAreaSelection();
        break;
    }
    if (view.mode() == SelectionMode::area && pointerInside && view.snapshot()) {
        // The panel with its shadow below and its pen around.
        area += loupeRect(view)
                    .insetBy(-3, -3)
                    .offsetBy(0, 2)
                    .united(loupeRect(view).insetBy(-3, -3))
                    .toQt()
                    .toAlignedRect();
    }
    return area;
}

void SelectionOverlayPainter::paint(QPainter& p, SelectionOverlayView& view, bool compositing)
{
    const QRectF all(0, 0, view.size().width, view.size().height);
    // Without a compositor a live panel has nothing to see through: it shows the snapshot.
    const bool showSnapshot = view.snapshot() && (view.isFrozen() || !compositing);
    // The full-screen layers take the untransformed fast paths: no antialiasing, no scaling
    // where the snapshot already has the device size.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Source mode replaces what the device held before. With the normal mode the transparent fill
    // below would leave the former picture standing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (showSnapshot) {
        p.drawImage(all, view.snapshot()->image);
    } else {
        p.fillRect(all, Qt::transparent);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Rounds the opacity to a whole step of 255: 0.32 * 255 = 81.6 becomes 82, or about 0.3216.
    p.fillRect(all, shade(std::lround(0.32 * 255) / 255.0));
    p.setRenderHint(QPainter::Antialiasing);
    switch (view.mode()) {
    case SelectionMode::area: drawAreaSelection(p, view, showSnapshot); break;
    case SelectionMode::window: drawWindowHighlight(p, view, showSnapshot); break;
    case SelectionMode::scroll:
        if (!view.selectionRect()) {
            drawWindowHighlight(p, view, showSnapshot);
        } else {
            const Rect r = view.selectionRect()->standardized();
            // The window stays highlighted while the drag is small in either direction, as with
            // 300 by 8, because a short drag may still choose that window on release.
            if (r.width() <= 10 || r.height() <= 10) {
                drawWindowHighlight(p, view, showSnapshot);
            }
        }
        drawAreaSelection(p, view, showSnapshot);
        break;
    }
    if (view.mode() == SelectionMode::area && view.isMouseInside() && all.contains(view.mouseLocalPoint().toQt())) {
        drawPixelLoupe(p, view);
    }
    // Last, so that the bar lies above the selection and the loupe.
    drawTopHintPill(p, view);
}

} // namespace quillora
