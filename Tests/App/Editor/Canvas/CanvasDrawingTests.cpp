/*
 * Paints the real canvas widget and reads pixels back, to check what a user sees against fixed
 * colours, the background or the exported picture. A test usually opens a capture with a prepared
 * document state, grabs the canvas and probes points given in image coordinates, which the
 * fixture's geometry maps to the view. Some tests skip the pixels and check the painter's texts
 * and badge placement, or the number and keys of cached redaction patches. Grabbing first settles
 * the canvas, so changes to the session or document show in the next picture.
 */
#include "CanvasFixture.h"

#include "Editor/Canvas/CanvasPainter.h"
#include "Localization/L10n.h"
#include "Rendering/AnnotationRenderer.h"
#include "Support/PngBytes.h"
#include "Theme/QuilloraTheme.h"

#include <map>

namespace quillora::test {
namespace {

AnnotationStyle styled(const ColorRGBA& color, bool filled = false)
{
    AnnotationStyle style(color);
    style.filled = filled;
    return style;
}

// One item of every kind, spread over an 800 x 600 capture.
QList<AnnotationItem> everyKind()
{
    QImage overlay(120, 80, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(qRgb(250, 200, 40));
    return {
        AnnotationItem(AnnotationKind::Arrow{Point(60, 60), Point(240, 140), Point(150, 40)},
                       styled(NamedColor::electricQuil)),
        AnnotationItem(AnnotationKind::Rectangle{Rect(300, 50, 160, 100), 6}, styled(NamedColor::blue)),
        AnnotationItem(AnnotationKind::Ellipse{Rect(520, 50, 160, 100)}, styled(NamedColor::green)),
        AnnotationItem(AnnotationKind::Line{Point(60, 220), Point(240, 260)}, styled(NamedColor::orange)),
        AnnotationItem(AnnotationKind::Text{Point(300, 200), QStringLiteral("Every kind")}, styled(NamedColor::purple)),
        AnnotationItem(
            AnnotationKind::Freehand{{Point(520, 220), Point(560, 260), Point(620, 210), Point(680, 270)}, true},
            styled(NamedColor::yellow)),
        AnnotationItem(AnnotationKind::Redact{Rect(60, 320, 160, 80), RedactMode::pixelate}, styled(NamedColor::black)),
        AnnotationItem(AnnotationKind::Spotlight{Rect(300, 320, 160, 100), true, 0.5}, styled(NamedColor::white)),
        AnnotationItem(AnnotationKind::Magnifier{Point(600, 380), 60, 2, std::nullopt},
                       styled(NamedColor::electricQuil)),
        AnnotationItem(AnnotationKind::ImageOverlay{Rect(60, 450, 120, 80), pngBytes(overlay)},
                       styled(NamedColor::white)),
        AnnotationItem(AnnotationKind::NumberedPin{Point(300, 500), Point(380, 460), QStringLiteral("first")},
                       styled(NamedColor::electricQuil)),
        AnnotationItem(AnnotationKind::NumberedPin{Point(460, 520), std::nullopt, QString()}, styled(NamedColor::blue)),
    };
}

// Pictures come from the canvas itself, not the scroll area around it, so their coordinates are
// those the canvas geometry maps to.
class CanvasDrawingTest : public CanvasTest {
protected:
    QImage grab()
    {
        // Without this the picture could still show the state from before the last change to the
        // document or viewport.
        settle();
        return canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // The picture must be grabbed under the current geometry, since the point is mapped when this
    // is called. View coordinates serve directly as pixel indexes, which holds at a device pixel
    // ratio of 1.
    QRgb pixelAt(const QImage& picture, Point image) const
    {
        const QPointF v = view(image);
        return picture.pixel(int(v.x()), int(v.y()));
    }
};

// A pin placed on the crop's edge or beyond it keeps its whole badge inside the crop, in the view
// and in the export: pulled only onto the edge, half of it was cut off.
TEST_F(CanvasDrawingTest, APinAtACropEdgeKeepsItsWholeBadgeInsideTheCrop)
{
    // The crop spans x 100 to 350 and y 100 to 250, so the clicks below fall on its edges or
    // outside it.
    const Rect crop(100, 100, 250, 150);
    AnnotationDocumentState state;
    state.cropRect = crop;
    // Taken from the numbering options so that the probes follow the badge if its default size
    // changes.
    const double radius = state.numberingOptions.resolvedDiameter() / 2;
    // The badge's brand fill, never in the capture's gradient (its red stays under 191).
    const auto isBadge = [](QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 130; };
    struct Case {
        const char* name;
        Point click;
    };
    const Case cases[] = {
        {"on the right edge", Point(350, 175)},
        {"beyond the left edge", Point(40, 160)},
        {"on the top edge", Point(200, 100)},
        {"beyond the bottom right corner", Point(500, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own new capture, so the pin of an earlier case is never in the
        // document.
        openCapture(state);
        session->view().setShowCommentsSidebar(false);
        session->setActiveTool(AnnotationTool::numberedPin);
        click(c.click);
        // Stops the test before the item is read below if the click placed no pin.
        ASSERT_EQ(items().size(), 1);
        // The stored position, not the click, is the centre to probe, because a pin near the edge
        // is moved inwards when placed.
        const Point centre = items()[0].kind.as<AnnotationKind::NumberedPin>()->position;
        const QImage picture = grab();
        // Uses the document's current state, since the state passed to openCapture has no pin.
        const std::optional<QImage> exported = AnnotationRenderer::render(*session->baseImage(), document().state(), 1);
        ASSERT_TRUE(exported);
        ASSERT_EQ(exported->size(), QSize(250, 150));
        // Three quarters of the radius out from the centre each way: the fill, inside the crop.
        const double out = 0.75 * radius;
        for (const Point edge : {Point(centre.x - out, centre.y), Point(centre.x + out, centre.y),
                                 Point(centre.x, centre.y - out), Point(centre.x, centre.y + out)}) {
            SCOPED_TRACE(testing::Message() << edge.x << "," << edge.y);
            // The export starts at the crop's corner while the pin is in image coordinates: a
            // probe at x 340 is column 240 of the export.
            const int x = int(edge.x - crop.minX());
            const int y = int(edge.y - crop.minY());
            // Must come before the pixel reads, as QImage::pixel gives no usable value outside the
            // image.
            ASSERT_TRUE(exported->rect().contains(x, y)) << "part of the badge lies outside the crop";
            EXPECT_TRUE(isBadge(exported->pixel(x, y))) << "export";
            EXPECT_TRUE(isBadge(pixelAt(picture, edge))) << "view";
        }
        saveForInspection(*exported, QStringLiteral("pin-at-crop-edge-%1").arg(QString::fromLatin1(c.name)));
    }
}

// The three items overlap in steps, so each probe removes one layer. (175, 175) is covered by all
// three, (225, 175) by the redaction and the overlay, and (225, 225) by the overlay alone. Plain
// document order would put the overlay, listed last, on top at the first two points.
TEST_F(CanvasDrawingTest, PassesWinOverDocumentOrder)
{
    QImage green(100, 100, QImage::Format_ARGB32_Premultiplied);
    green.fill(qRgb(0, 255, 0));
    // In document order: a filled rectangle, a solid redaction and an overlay on the same spot.
    openCapture(AnnotationDocumentState(
        std::nullopt, CanvasExpansion(),
        {AnnotationItem(AnnotationKind::Rectangle{Rect(100, 100, 100, 100), 0}, styled(ColorRGBA{0, 0, 1, 1}, true)),
         AnnotationItem(AnnotationKind::Redact{Rect(150, 100, 100, 100), RedactMode::solid},
                        styled(ColorRGBA{1, 0, 0, 1})),
         AnnotationItem(AnnotationKind::ImageOverlay{Rect(150, 150, 100, 100), pngBytes(green)},
                        styled(NamedColor::white))},
        NumberingOptions()));
    const QImage picture = grab();
    EXPECT_EQ(pixelAt(picture, {175, 175}), qRgb(0, 0, 255)); // rectangle over both
    EXPECT_EQ(pixelAt(picture, {225, 175}), qRgb(255, 0, 0)); // redaction over the overlay
    EXPECT_EQ(pixelAt(picture, {225, 225}), qRgb(0, 255, 0)); // the overlay alone
    saveForInspection(picture, QStringLiteral("canvas-passes"));
}

TEST_F(CanvasDrawingTest, TheCanvasShowsWhatTheExportShows)
{
    // A highlighter multiplies onto the capture; kept bitmaps of items must not change that, nor
    // move a redaction, a pasted picture, the dimming or a lens.
    struct Scene {
        QList<AnnotationItem> items;
        QList<Point> probes;
    };
    // The first scene probes a highlighter stroke, a filled rectangle, a pin and bare capture. The
    // second covers the kinds that depend on what lies beneath them: two points in the pixelated
    // redaction, then the pasted picture, the spotlight's inside, the dimmed area outside it, the
    // lens and a point by the highlighter.
    const QList<Scene> scenes = {
        {{AnnotationItem(AnnotationKind::Freehand{{Point(50, 100), Point(300, 100)}, true}, styled(NamedColor::yellow)),
          AnnotationItem(AnnotationKind::Rectangle{Rect(50, 200, 200, 100), 6}, styled(NamedColor::blue, true)),
          AnnotationItem(AnnotationKind::NumberedPin{Point(400, 300), std::nullopt, QString()},
                         styled(NamedColor::green))},
         {Point(150, 100), Point(150, 250), Point(400, 300), Point(600, 500)}},
        {everyKind(),
         {Point(100, 360), Point(190, 370), Point(120, 490), Point(380, 370), Point(250, 560), Point(600, 380),
          Point(640, 235)}},
    };
    for (const Scene& scene : scenes) {
        const AnnotationDocumentState state(std::nullopt, CanvasExpansion(), scene.items, NumberingOptions());
        openCapture(state);
        grab();
        const QImage picture = grab(); // the second paint draws through the kept bitmaps
        // With no crop or margins and a scale of 1, image coordinates index the export directly.
        const std::optional<QImage> exported = AnnotationRenderer::render(*session->baseImage(), state, 1);
        ASSERT_TRUE(exported);
        for (const Point p : scene.probes) {
            const QColor a(pixelAt(picture, p));
            const QColor b(exported->pixel(int(p.x), int(p.y)));
            // The canvas and the export may differ slightly in rounding and smoothing, so each
            // channel is allowed 3 levels.
            EXPECT_NEAR(a.red(), b.red(), 3) << p.x << "," << p.y;
            EXPECT_NEAR(a.green(), b.green(), 3) << p.x << "," << p.y;
            EXPECT_NEAR(a.blue(), b.blue(), 3) << p.x << "," << p.y;
        }
    }
}

TEST_F(CanvasDrawingTest, TheSheetCastsItsShadowBelowIt)
{
    // Smaller than the viewport, so there is background on all sides for the shadow to fall on.
    openCapture(AnnotationDocumentState(), 400, 300);
    const QImage picture = grab();
    const Rect r = canvas->geometry().imageDrawRect();
    // A pixel near the canvas corner, away from the sheet, serves as the unshaded reference.
    const QColor background(picture.pixel(2, 2));
    // Positive where the pixel is darker than the background, so a larger result means a deeper
    // shadow.
    const auto darkening = [&](double x, double y) {
        return background.lightness() - QColor(picture.pixel(int(x), int(y))).lightness();
    };
    // Sampled just outside the picture, 5 below and 6 above. Both may be shaded, but a shadow cast
    // downwards has to be stronger below.
    const double below = darkening(r.midX(), r.maxY() + 5);
    const double above = darkening(r.midX(), r.minY() - 6);
    EXPECT_GT(below, 0);
    EXPECT_GT(below, above);
}

// A dark capture fitted at any size has no light line at its edges: the sheet under it ends where
// the picture ends, on the same device pixel.
TEST_F(CanvasDrawingTest, ADarkCaptureShowsNoSheetBesideItAtAnyFit)
{
    QImage black(1920, 1080, QImage::Format_RGB32);
    black.fill(Qt::black);
    // Saved straight to the library because the fixture's openCapture stores a gradient, and this
    // test needs black edges.
    const Expected<CaptureItem> item = library->saveNewCapture(black, 1, QStringLiteral("Dark desktop"), {});
    ASSERT_TRUE(item.hasValue());
    session->openCapture(item.value(), false);
    scroll->show();
    // The dark theme's sheet is light: beside a black picture any of it shows.
    settings->setAppTheme(AppThemeMode::obsidianDark);
    // A scope guard, not an owner: its deleter sets the light theme again when the test body ends,
    // also after a failed assertion, and leaves the settings object to the fixture. It runs before
    // TearDown.
    const std::unique_ptr<AppSettings, void (*)(AppSettings*)> lightAgain(
        settings.get(), [](AppSettings* s) { s->setAppTheme(AppThemeMode::blushLight); });
    // Different sizes change the fit, and with it where the picture's edges fall on the pixel
    // grid.
    for (const QSize viewport : {QSize(1000, 800), QSize(861, 520), QSize(937, 611), QSize(1203, 707)}) {
        SCOPED_TRACE(viewport.width());
        scroll->resize(viewport);
        const QImage picture = grab();
        const Rect r = canvas->geometry().imageDrawRect();
        // The upper limit for the scans below: black picture and shadow are no lighter than the
        // background, while a strip of the light sheet would be.
        const int background = QColor(picture.pixel(2, 2)).lightness();
        const int row = int(r.midY());
        const int column = int(r.midX());
        // Walks the middle row from 3 pixels left of the picture to 3 right of it, clamped to the
        // grabbed image so that no read falls outside.
        for (int x = std::max(int(r.minX()) - 3, 0); x <= std::min(int(r.maxX()) + 3, picture.width() - 1); ++x)
            EXPECT_LE(QColor(picture.pixel(x, row)).lightness(), background) << "at x " << x;
        // The same walk down the middle column, for the top and bottom edges.
        for (int y = std::max(int(r.minY()) - 3, 0); y <= std::min(int(r.maxY()) + 3, picture.height() - 1); ++y)
            EXPECT_LE(QColor(picture.pixel(column, y)).lightness(), background) << "at y " << y;
    }
    saveForInspection(grab(), QStringLiteral("canvas-dark-capture"));
}

// Has no expectations of its own: it drives the canvas through its states and hands over pictures
// to look at.
TEST_F(CanvasDrawingTest, ScreenshotsOfEveryKindSelectedInTurnCropAndMargins)
{
    const QList<AnnotationItem> kinds = everyKind();
    openCapture(AnnotationDocumentState(std::nullopt, CanvasExpansion(), kinds, NumberingOptions()));
    session->setActiveTool(AnnotationTool::select);
    for (const AnnotationItem& item : kinds) {
        // The document was opened from these same items, so the ids in the local list select their
        // counterparts there.
        document().setSelectedAnnotationID(item.id);
        saveForInspection(grab(), QStringLiteral("canvas-selected-%1").arg(rawValue(item.kind.kindCase())));
    }
    // Cleared first so that the next picture shows the hovered rectangle's handles without those
    // of a selection.
    document().setSelectedAnnotationID(std::nullopt);
    document().setHoveredAnnotationID(kinds[1].id);
    saveForInspection(grab(), QStringLiteral("canvas-idle-frame-handles"));

    session->setActiveTool(AnnotationTool::crop);
    session->crop().setRect(Rect(100, 80, 500, 380));
    saveForInspection(grab(), QStringLiteral("canvas-crop"));

    session->setActiveTool(AnnotationTool::select);
    // Removes any crop so that the margin pictures show the whole capture.
    document().setCropRect(std::nullopt);
    // 40 above, 30 left, 40 below and 120 right: the uneven sides make a swapped pair visible.
    document().setCanvasExpansion(CanvasExpansion(40, 30, 40, 120, CanvasExpansionFill::transparent));
    saveForInspection(grab(), QStringLiteral("canvas-margins-transparent"));
    document().setCanvasExpansion(CanvasExpansion(40, 30, 40, 120, CanvasExpansionFill::dark));
    saveForInspection(grab(), QStringLiteral("canvas-margins-dark"));
}

TEST_F(CanvasDrawingTest, EmptyStateNamesTheShortcutsThatExist)
{
    const QString area = QStringLiteral("Shift+Super+4");
    const QString quick = QStringLiteral("Shift+Super+2");
    // Expected texts are built from the same localization keys, so the test checks which hint is
    // chosen and not its wording.
    const QString both = L10n::t(L10nKey::canvasEmptyHintBothShortcuts, {{"area", area}, {"quick", quick}});
    const QString quickOnly = L10n::t(L10nKey::canvasEmptyHintQuickShortcut, {{"quick", quick}});
    // Area shortcut, quick shortcut, expected hint. The quick shortcut decides whether there is a
    // hint: an area shortcut alone gives an empty one, the same as having neither.
    const std::tuple<QString, QString, QString> rows[] = {{area, quick, both},
                                                          {QString(), quick, quickOnly},
                                                          {area, QString(), QString()},
                                                          {QString(), QString(), QString()}};
    for (const auto& [a, q, hint] : rows)
        EXPECT_EQ(CanvasPainter::emptyStateMessage(a, q),
                  L10n::t(L10nKey::canvasEmptyState, {{"shortcuts", hint}, {"pastekeys", QStringLiteral("Ctrl+V")}}));
    // No capture has been opened in this test, so the canvas is in its empty state.
    saveForInspection(grab(), QStringLiteral("canvas-empty"));
}

TEST_F(CanvasDrawingTest, OnANarrowCanvasTheEmptyHintWrapsInsideTheView)
{
    // The rows that hold ink at each interface scale, on the wide canvas.
    std::map<double, int> inkRows;
    for (const double scale : {1.0, 1.5})
        for (const int width : {1000, 420}) {
            // Names the scale and width in failures, as the same expectations run for four
            // combinations.
            SCOPED_TRACE(QStringLiteral("scale %1, width %2").arg(scale).arg(width).toStdString());
            settings->setUiScale(scale);
            scroll->resize(width, 500);
            const QImage picture = grab();
            const QRgb background = picture.pixel(2, 2);
            // Ink (text) in the columns of each side: the hint is cut there when any is found.
            const auto inkInColumns = [&](int from, int to) {
                int ink = 0;
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = from; x < to; ++x)
                        ink += qGray(picture.pixel(x, y)) != qGray(background) ? 1 : 0;
                return ink;
            };
            // The outer 12 columns on both sides must stay bare; text running out of the view
            // would leave ink there.
            EXPECT_EQ(inkInColumns(0, 12), 0);
            EXPECT_EQ(inkInColumns(picture.width() - 12, picture.width()), 0);
            // Guards against a blank canvas, which would pass both margin checks.
            EXPECT_GT(inkInColumns(12, picture.width() - 12), 200);
            // Rows are counted on the wide canvas only: wrapping on the narrow one would add rows
            // whatever the size of the text.
            if (width == 1000) {
                int rows = 0;
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x)
                        if (qGray(picture.pixel(x, y)) != qGray(background)) {
                            ++rows;
                            // One inked pixel is enough, so a row counts once however much text it
                            // holds.
                            break;
                        }
                // Kept for the comparison after the loops. Scale 1.5 should give about 1.5 times
                // the rows; asking for 1.3 leaves room for font rounding.
                inkRows[scale] = rows;
            }
            saveForInspection(picture, QStringLiteral("canvas-empty-%1-at-%2").arg(width).arg(scale));
        }
    // The hint is sized by the interface scale, as the texts around it are.
    EXPECT_GE(inkRows[1.5], inkRows[1.0] * 1.3);
    settings->setUiScale(1);
}

TEST_F(CanvasDrawingTest, BadgeReportsPixelsWithMarginsAndStaysInsideTheView)
{
    const CanvasExpansion none;
    const CanvasExpansion marginTopRight(40, 0, 0, 20, CanvasExpansionFill::white);
    // The rectangle is in points and the text in pixels: 720 x 450 at scale 2 gives 1440 × 900.
    EXPECT_EQ(CanvasPainter::badgeText(Rect(0, 0, 720, 450), 2, none), QStringLiteral("1440 × 900 px"));
    // The rectangle already includes the margin, so 490 x 2 = 980 is the full height. The number
    // by the arrow is the margin itself, not multiplied by the scale.
    EXPECT_EQ(
        CanvasPainter::badgeText(Rect(0, -40, 720, 490), 2, CanvasExpansion(40, 0, 0, 0, CanvasExpansionFill::white)),
        QStringLiteral("1440 × 980 px  (↑40)"));
    // Sizes are rounded, 100.4 to 100 and 50.5 to 51, and sides without a margin get no arrow.
    EXPECT_EQ(CanvasPainter::badgeText(Rect(0, 0, 100.4, 50.5), 1, marginTopRight),
              QStringLiteral("100 × 51 px  (↑40 →20)"));
    // Centred over the rectangle, x would be 50 - 100 = -50, so it is held at 12. Ten above its
    // top, y would be 5 - 30 - 10 = -35, so it is held at 10.
    EXPECT_EQ(CanvasPainter::badgeRect({200, 30}, Rect(0, 5, 100, 100), 1000), QRectF(12, 10, 200, 30));
    // Here x would be 950 - 100 = 850, but the right limit is 1000 - 200 - 12 = 788. There is room
    // above: 200 - 30 - 10 = 160.
    EXPECT_EQ(CanvasPainter::badgeRect({200, 30}, Rect(900, 200, 100, 100), 1000), QRectF(788, 160, 200, 30));
}

TEST_F(CanvasDrawingTest, CachesKeepPatchesAndOverlaysUntilAnotherCaptureOpens)
{
    // The left edges 10.2 and 10.4 round to 10 and share one patch, while 10.6 rounds to 11 and
    // needs its own. Hence the counts of 1 and then 2 below.
    const AnnotationItem a(AnnotationKind::Redact{Rect(10.2, 10, 50, 50), RedactMode::blur});
    const AnnotationItem b(AnnotationKind::Redact{Rect(10.4, 10, 50, 50), RedactMode::blur});
    const AnnotationItem c(AnnotationKind::Redact{Rect(10.6, 10, 50, 50), RedactMode::blur});
    const CaptureItem capture =
        openCapture(AnnotationDocumentState(std::nullopt, CanvasExpansion(), {a, b}, NumberingOptions()));
    grab();
    EXPECT_EQ(canvas->caches().redactPatchCount(), 1);
    document().addAnnotation(c, false);
    grab();
    EXPECT_EQ(canvas->caches().redactPatchCount(), 2);
    // Opening the same capture again must not drop the patches, as its base image is unchanged.
    session->openCapture(capture, false);
    grab();
    EXPECT_EQ(canvas->caches().redactPatchCount(), 2);

    Expected<CaptureItem> other = library->saveNewCapture(gradientImage(200, 200), 1, QStringLiteral("Other"), {});
    session->openCapture(other.value(), false);
    // No paint is needed here: taking in the new capture is enough to empty the cache, whose
    // patches were made from the other image.
    settle();
    EXPECT_EQ(canvas->caches().redactPatchCount(), 0);
}

TEST_F(CanvasDrawingTest, ThePatchCacheStartsAgainPastFortyEntries)
{
    QList<AnnotationItem> redactions;
    // Steps of 15 keep the rounded rectangles distinct, so no two redactions share a patch.
    for (int i = 0; i < 42; ++i)
        redactions.append(AnnotationItem(AnnotationKind::Redact{Rect(10 + 15 * i, 20, 12, 12), RedactMode::pixelate}));
    // The cache may reach 41: the patch that arrives when 40 are held is still added, and the one
    // that finds 41 held triggers the clearing.
    openCapture(AnnotationDocumentState(std::nullopt, CanvasExpansion(), redactions.mid(0, 41), NumberingOptions()));
    grab();
    EXPECT_EQ(canvas->caches().redactPatchCount(), 41);
    document().addAnnotation(redactions[41], false);
    grab();
    // The 42nd distinct patch (drawn last) empties the cache before it is stored.
    EXPECT_EQ(canvas->caches().redactPatchCount(), 1);
}

// The key decides when two redactions share a patch. Too coarse a key would show a wrong patch,
// too fine a one would render the same pixels again.
TEST(RedactCacheKeyTest, RoundsRectanglesAndStrengthAndKeepsColourOnlyForSolid)
{
    const ColorRGBA red{1, 0, 0, 1};
    // Position and colour both differ, yet the keys match: 10.2 and 10.4 round alike, and a blur
    // does not depend on the item's colour.
    EXPECT_EQ(RedactCacheKey(Rect(10.2, 0, 5, 5), RedactMode::blur, 1, red),
              RedactCacheKey(Rect(10.4, 0, 5, 5), RedactMode::blur, 1, NamedColor::blue));
    EXPECT_NE(RedactCacheKey(Rect(10.4, 0, 5, 5), RedactMode::blur, 1, red),
              RedactCacheKey(Rect(10.6, 0, 5, 5), RedactMode::blur, 1, red));
    // A strength difference of 0.04 is rounded away, so very small changes reuse the patch.
    EXPECT_EQ(RedactCacheKey(Rect(0, 0, 5, 5), RedactMode::blur, 0.04, red),
              RedactCacheKey(Rect(0, 0, 5, 5), RedactMode::blur, 0, red));
    // A solid redaction is painted in its colour, so here the colour has to separate the keys.
    EXPECT_NE(RedactCacheKey(Rect(0, 0, 5, 5), RedactMode::solid, 1, red),
              RedactCacheKey(Rect(0, 0, 5, 5), RedactMode::solid, 1, NamedColor::blue));
}

} // namespace
} // namespace quillora::test
