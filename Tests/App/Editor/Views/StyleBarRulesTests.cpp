/*
 * Checks the rules behind the editor's style bar: how many control groups fit in the row, which
 * context a tool and a selection give, how values are worded, and what setting an option writes.
 * The first tests call functions on plain values, driven by tables of inputs and expected results.
 * The BindingsTest cases need a live session: they open a capture through the fixture, run a
 * setter, then compare the defaults, the document's items and undo state, and the kind of save it
 * caused. That last check depends on the fixture's scheduler, which holds debounced work until a
 * test advances or runs it.
 */
#include "ViewsFixture.h"

#include "Editor/StyleBar/OptionBindings.h"
#include "Editor/StyleBar/StripFit.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Editor/StyleBar/StyleBarContext.h"

namespace quillora::test {
namespace {

// Gives one sample item per kind. The values matter to the tests: the redaction is in blur mode,
// so the context table expects no swatches for it, and the spotlight (no ellipse, 0.35) and
// magnifier (zoom 3) start with other values than the binding table sets (ellipse, 0.7, 1.5). A
// sample that already held the new value would let a setter that does nothing pass.
AnnotationItem itemOf(AnnotationKind::Case kind)
{
    using Case = AnnotationKind::Case;
    switch (kind) {
    case Case::arrow: return AnnotationItem(AnnotationKind::Arrow{Point(10, 10), Point(90, 60), std::nullopt});
    case Case::rectangle: return rectangleAt(Rect(10, 10, 80, 50));
    case Case::ellipse: return AnnotationItem(AnnotationKind::Ellipse{Rect(10, 10, 80, 50)});
    case Case::line: return AnnotationItem(AnnotationKind::Line{Point(10, 10), Point(90, 60)});
    case Case::text: return AnnotationItem(AnnotationKind::Text{Point(10, 10), QStringLiteral("Hi")});
    case Case::freehand: return AnnotationItem(AnnotationKind::Freehand{{Point(1, 1), Point(9, 9)}, true});
    case Case::redact: return AnnotationItem(AnnotationKind::Redact{Rect(10, 10, 80, 50), RedactMode::blur});
    case Case::spotlight: return AnnotationItem(AnnotationKind::Spotlight{Rect(10, 10, 80, 50), false, 0.35});
    case Case::magnifier: return AnnotationItem(AnnotationKind::Magnifier{Point(50, 50), 30, 3, std::nullopt});
    case Case::imageOverlay: return AnnotationItem(AnnotationKind::ImageOverlay{Rect(10, 10, 20, 20), {}});
    case Case::numberedPin: return pinAt(20, 20);
    }
    // The switch has no default, so a compiler can warn when a new kind gets no case. This return
    // covers a value outside the enumerators and keeps every path returning an item.
    return pinAt(0, 0);
}

// The strip keeps its leading groups and sends the rest, in row order, to the overflow menu,
// whose button then takes its place at the row's end.
TEST(StripFitTest, LeadingGroupsStayAndTheRestOverflow)
{
    struct Row {
        QList<int> widths;
        int available;
        qsizetype inRow;
    };
    // Margins 24, spacing 12, button 26: three groups of 100 need 24 + 300 + 24 = 348.
    const Row rows[] = {
        {{}, 0, 0},
        {{100, 100, 100}, 1000, 3},
        {{100, 100, 100}, 348, 3},
        // One pixel short: the last group goes; two groups and the button need 24 + 224 + 26.
        {{100, 100, 100}, 347, 2},
        {{100, 100, 100}, 274, 2},
        {{100, 100, 100}, 273, 1},
        {{100, 100, 100}, 162, 1},
        {{100, 100, 100}, 161, 0},
        // Even with nothing room for, the button alone stays.
        {{100, 100, 100}, 10, 0},
        // A wide group in the middle sends the narrow ones after it along, keeping their order.
        {{100, 600, 40}, 500, 1},
        {{700}, 500, 0},
    };
    // One object serves all rows, since just the widths and the available room vary. The button
    // costs its own width plus one spacing, so a single group of 100 with the button needs 24 +
    // 100 + 12 + 26 = 162, and at 161 even that group goes. For {100, 600, 40} in 500, two groups
    // would need 24 + 712 + 12 + 26 = 774, so one stays, although the 40 would have fitted beside
    // it.
    StripFit fit;
    fit.spacing = 12;
    fit.margins = 24;
    fit.overflowButton = 26;
    for (const Row& row : rows) {
        fit.widths = row.widths;
        EXPECT_EQ(fit.groupsInRow(row.available), row.inRow) << row.widths.size() << " groups in " << row.available;
    }
}

// The rows fix an order of precedence. The crop tool wins even over a selected rectangle;
// otherwise a selected item decides, so the text tool with a freehand item selected gives the
// stroke context; with nothing selected the tool decides, and the select tool alone means idle.
TEST(StyleBarContextTest, CropThenSelectionThenTool)
{
    using C = StyleBarContext;
    using K = AnnotationKind::Case;
    using T = AnnotationTool;
    struct Row {
        T tool;
        std::optional<K> selected;
        C context;
        bool palette;
    };
    const Row rows[] = {
        {T::crop, K::rectangle, C::crop, false},
        {T::select, std::nullopt, C::idle, false},
        {T::select, K::imageOverlay, C::imageLayer, false},
        {T::text, K::freehand, C::stroke, true},
        {T::arrow, std::nullopt, C::stroke, true},
        {T::highlighter, std::nullopt, C::stroke, true},
        {T::pen, K::line, C::stroke, true},
        {T::ellipse, std::nullopt, C::shape, true},
        {T::select, K::rectangle, C::shape, true},
        {T::spotlight, std::nullopt, C::spotlight, false},
        {T::magnifier, std::nullopt, C::magnifier, true},
        {T::select, K::numberedPin, C::numberedPin, true},
        {T::numberedPin, std::nullopt, C::numberedPin, true},
        {T::text, std::nullopt, C::text, true},
        // The selected redaction is in blur mode: no swatches.
        {T::select, K::redact, C::redact, false},
    };
    for (const Row& row : rows) {
        // The conditional needs one type for both branches. Spelling out the optional on the left
        // lets nullopt convert to it.
        const std::optional<AnnotationItem> selected =
            row.selected ? std::optional<AnnotationItem>(itemOf(*row.selected)) : std::nullopt;
        const C context = styleBarContext(row.tool, selected);
        EXPECT_EQ(context, row.context) << rawValue(row.tool).toStdString();
        // The session's mode passed here is pixelate, which shows no swatches in the redact
        // context. The arrow or ellipse tool with nothing selected still expects a palette, so
        // these rows also prove that the redact mode has no say in other contexts.
        EXPECT_EQ(showsColorPalette(context, effectiveRedactMode(selected, RedactMode::pixelate)), row.palette)
            << rawValue(row.tool).toStdString();
    }
    // With the redact tool and nothing selected the session's mode decides.
    EXPECT_FALSE(showsColorPalette(C::redact, effectiveRedactMode(std::nullopt, RedactMode::pixelate)));
    EXPECT_TRUE(showsColorPalette(C::redact, effectiveRedactMode(std::nullopt, RedactMode::solid)));
}

// The heights agree with 38 times the scale, rounded and held between 35 and 50. At 1.2 that is
// 45.6, so 46; at 0.85 it would be 32.3 and the lower limit gives 35; at 1.5 it would be 57 and
// the upper limit gives 50. The scales 0.92 and 1.32 sit close to where the limits take over.
TEST(StyleBarContextTest, BarHeightByScale)
{
    // The first entry names std::pair so that the list's type can be deduced; the bare braces
    // after it then take the same type.
    for (auto [scale, height] :
         {std::pair{0.85, 35.0}, {0.92, 35.0}, {1.0, 38.0}, {1.2, 46.0}, {1.32, 50.0}, {1.5, 50.0}})
        EXPECT_EQ(styleBarHeight(scale), height) << scale;
}

TEST(StyleBarActionsTest, TextsOfValuesZoomAndExportSize)
{
    using namespace StyleBarActions;
    EXPECT_EQ(percentText(0.35), QStringLiteral("35%"));
    EXPECT_EQ(percentText(1.0), QStringLiteral("100%"));
    // Percentages are rounded, not cut: 0.605 is 60.5 percent and reads 61.
    EXPECT_EQ(percentText(0.605), QStringLiteral("61%"));
    // The two helpers differ on purpose in this pair: wholeText drops the fraction of 17.6,
    // roundedText goes to the nearest whole number. Using one in place of the other changes what
    // the user reads.
    EXPECT_EQ(wholeText(17.6), QStringLiteral("17"));
    EXPECT_EQ(roundedText(17.6), QStringLiteral("18"));
    EXPECT_EQ(roundedText(30.5), QStringLiteral("31"));
    // The fit flag wins over the number, so a zoom of 2 is not worded as 200% here.
    EXPECT_EQ(zoomLabel(true, 2), QStringLiteral("Fit"));
    EXPECT_EQ(zoomLabel(false, 1.155), QStringLiteral("116%"));
    EXPECT_EQ(exportSizeText(Size(1600, 1200)), QStringLiteral("1600×1200"));
    // The toast has three wordings. Without a size it names the mode alone; 2x chosen for a
    // capture taken at 1x has a text of its own that carries the size; the remaining case names
    // both mode and size. The size is printed as it was passed in, with no scaling by the last
    // argument.
    EXPECT_EQ(exportScaleToast(ExportScaleMode::compact1x, std::nullopt, 2).text(),
              L10n::t(L10nKey::toastExportScale, {{QStringLiteral("mode"), displayName(ExportScaleMode::compact1x)}}));
    EXPECT_EQ(exportScaleToast(ExportScaleMode::retina2x, Size(800, 600), 1).text(),
              L10n::t(L10nKey::toastExportScale2xFrom1x, {{QStringLiteral("dims"), QStringLiteral("800×600 px")}}));
    EXPECT_EQ(
        exportScaleToast(ExportScaleMode::compact1x, Size(400, 300), 2).text(),
        L10n::t(L10nKey::toastExportScaleWithDims, {{QStringLiteral("mode"), displayName(ExportScaleMode::compact1x)},
                                                    {QStringLiteral("dims"), QStringLiteral("400×300 px")}}));
}

// A diameter close to a preset becomes that preset and clears the custom value: 24.4 gives small,
// 30 gives medium. Other diameters, such as 32 and 44, are kept as custom, and the badge size
// stays as it was.
TEST(PinSizeRuleTest, PresetsSnapAndCustomDiametersStay)
{
    struct Row {
        double value;
        PinBadgeSize size;
        std::optional<double> custom;
    };
    // Starting from large makes both outcomes visible. The preset rows must change the size to
    // medium or small, while the custom rows must leave it at large.
    NumberingOptions start;
    start.badgeSize = PinBadgeSize::large;
    for (const Row& row : {Row{30, PinBadgeSize::medium, std::nullopt}, Row{24.4, PinBadgeSize::small, std::nullopt},
                           Row{32, PinBadgeSize::large, 32}, Row{44, PinBadgeSize::large, 44}}) {
        const NumberingOptions options = OptionBindings::withDiameter(start, row.value);
        EXPECT_EQ(options.badgeSize, row.size) << row.value;
        EXPECT_EQ(options.customBadgeDiameter, row.custom) << row.value;
    }
    // The tolerance around a preset ends below half a point: with medium at 30, a diameter of 30.3
    // still counts as medium and 30.5 does not.
    EXPECT_TRUE(OptionBindings::isCurrentPreset(30.3, PinBadgeSize::medium));
    EXPECT_FALSE(OptionBindings::isCurrentPreset(30.5, PinBadgeSize::medium));
    // A custom diameter away from the presets marks none of them as current.
    for (PinBadgeSize size : PinBadgeSizes::allCases)
        EXPECT_FALSE(OptionBindings::isCurrentPreset(44, size));
}

// Which save a set asked for: none, the debounced one, or one at once.
enum class Saved { none, debounced, atOnce };

// Adds to the view fixture a way to tell how a setter saved, which the tests below compare with
// what each option should do.
class BindingsTest : public ViewsTest {
protected:
    // Runs the setter and sorts its save by the traces left when it returns. A write made at once
    // has already emitted itemsChanged; a debounced one has only left a task in the scheduler. The
    // scheduler is asked about everything pending, not just this setter's work, so a test that
    // expects none must start with nothing waiting.
    Saved savedAfter(const std::function<void()>& set)
    {
        // The spy has to be connected before the setter runs, because it counts only signals
        // emitted after its construction.
        QSignalSpy writes(library.get(), &CaptureLibraryStore::itemsChanged);
        set();
        // Checked first, so a write that already happened counts as atOnce even when other work is
        // still waiting in the scheduler.
        if (writes.count() > 0)
            return Saved::atOnce;
        return scheduler.pendingCount() > 0 ? Saved::debounced : Saved::none;
    }
};

// Runs each binding with nothing selected, with an item of its own kind selected and with an item
// of another kind selected. The session default must be written in all three cases; the item, the
// undo step and the save depend on the selection.
TEST_F(BindingsTest, EveryItemBindingBySelection)
{
    using K = AnnotationKind::Case;
    struct Binding {
        const char* name;
        K kind;
        // True for options kept in the item's style, which every kind has, so they also edit an
        // item of another kind. False for options stored in one kind's own data, which leave other
        // items alone.
        bool styleBinding;
        // The save expected when an item is edited. Values dragged on a slider, such as the line
        // width, are debounced; switches and choices are written at once.
        Saved save;
        std::function<void(EditorSession&)> set;
        // The session default the set must have written.
        std::function<bool(const EditorSession&)> defaultWritten;
        // Called just for an item of the row's own kind: the kind rows dereference the result of
        // as() without a check, so another kind must not reach them.
        std::function<bool(const AnnotationItem&)> itemWritten;
    };
    // Each value set here has to differ from the sample item's own, since an equal value records
    // no undo step and the canUndo check would fail.
    const Binding bindings[] = {
        {"redactMode", K::redact, false, Saved::atOnce,
         [](EditorSession& s) { OptionBindings::setRedactMode(s, RedactMode::solid); },
         [](const EditorSession& s) { return s.toolDefaults().redactMode() == RedactMode::solid; },
         [](const AnnotationItem& i) { return i.kind.as<AnnotationKind::Redact>()->mode == RedactMode::solid; }},
        {"redactStrength", K::redact, true, Saved::debounced,
         [](EditorSession& s) { OptionBindings::setRedactStrength(s, 1.7); },
         [](const EditorSession& s) { return s.toolDefaults().style().redactStrength == 1.7; },
         [](const AnnotationItem& i) { return i.style.redactStrength == 1.7; }},
        {"spotlightIsEllipse", K::spotlight, false, Saved::atOnce,
         [](EditorSession& s) { OptionBindings::setSpotlightIsEllipse(s, true); },
         [](const EditorSession& s) { return s.toolDefaults().spotlightIsEllipse(); },
         [](const AnnotationItem& i) { return i.kind.as<AnnotationKind::Spotlight>()->isEllipse; }},
        {"spotlightDim", K::spotlight, false, Saved::debounced,
         [](EditorSession& s) { OptionBindings::setSpotlightDim(s, 0.7); },
         [](const EditorSession& s) { return s.toolDefaults().spotlightDimOpacity() == 0.7; },
         [](const AnnotationItem& i) { return i.kind.as<AnnotationKind::Spotlight>()->dimOpacity == 0.7; }},
        {"magnifierZoom", K::magnifier, false, Saved::atOnce,
         [](EditorSession& s) { OptionBindings::setMagnifierZoom(s, 1.5); },
         [](const EditorSession& s) { return s.toolDefaults().magnifierZoom() == 1.5; },
         [](const AnnotationItem& i) { return i.kind.as<AnnotationKind::Magnifier>()->zoom == 1.5; }},
        {"lineWidth", K::arrow, true, Saved::debounced, [](EditorSession& s) { OptionBindings::setLineWidth(s, 9); },
         [](const EditorSession& s) { return s.toolDefaults().style().lineWidth == 9; },
         [](const AnnotationItem& i) { return i.style.lineWidth == 9; }},
        {"fontSize", K::text, true, Saved::debounced, [](EditorSession& s) { OptionBindings::setFontSize(s, 30); },
         [](const EditorSession& s) { return s.toolDefaults().style().fontSize == 30; },
         [](const AnnotationItem& i) { return i.style.fontSize == 30; }},
        {"hasBackground", K::text, true, Saved::atOnce,
         [](EditorSession& s) { OptionBindings::setHasBackground(s, false); },
         [](const EditorSession& s) { return !s.toolDefaults().style().hasBackground; },
         [](const AnnotationItem& i) { return !i.style.hasBackground; }},
        {"filled", K::rectangle, true, Saved::atOnce, [](EditorSession& s) { OptionBindings::setFilled(s, true); },
         [](const EditorSession& s) { return s.toolDefaults().style().filled; },
         [](const AnnotationItem& i) { return i.style.filled; }},
    };
    enum class Selection { none, matching, otherKind };
    for (const Binding& binding : bindings) {
        for (Selection selection : {Selection::none, Selection::matching, Selection::otherKind}) {
            // The fixture is set up anew for each combination, because the checks need a document
            // without undo steps, untouched defaults and an empty scheduler. Without it, a default
            // written in one round would satisfy the next.
            SetUp();
            // The other kind is a numbered pin, unless the row itself is about pins; then an arrow
            // stands in, so that the two kinds never coincide.
            const K kind = selection == Selection::otherKind
                               ? (binding.kind == K::numberedPin ? K::arrow : K::numberedPin)
                               : binding.kind;
            const AnnotationItem item = itemOf(kind);
            openNew(QStringLiteral("Bindings"), stateWith({item}));
            // With Selection::none the item is still in the document but not selected. No undo
            // step and no save then show that a setter leaves unselected items alone.
            if (selection != Selection::none)
                session->document()->setSelectedAnnotationID(item.id);
            const Saved saved = savedAfter([&] { binding.set(*session); });
            const std::string where = std::string(binding.name) + " / "
                                      + (selection == Selection::none       ? "none"
                                         : selection == Selection::matching ? "matching"
                                                                            : "other kind");
            EXPECT_TRUE(binding.defaultWritten(*session)) << where;
            // Style bindings write any selected item; kind bindings only their own kind.
            const bool edits =
                selection == Selection::matching || (selection == Selection::otherKind && binding.styleBinding);
            EXPECT_EQ(session->document()->canUndo(), edits) << where;
            // Writing the default alone causes no save of the capture, so without an edit the
            // answer is none, whatever the row's kind of save.
            EXPECT_EQ(saved, edits ? binding.save : Saved::none) << where;
            // For another kind the undo step above is the proof of the edit; the item's value is
            // read only where the kind matches.
            if (edits && selection == Selection::matching) {
                EXPECT_TRUE(binding.itemWritten(session->document()->annotations().constFirst())) << where;
            }
        }
    }
}

// Pin options belong to the document, not to a selected item, so nothing is selected here. The
// steps build on each other: start number 5 and the custom diameter 32 set early are what the
// later checks rely on.
TEST_F(BindingsTest, NumberingBindingsWriteTheDocumentAndSomeTheDefaults)
{
    openNew(QStringLiteral("Pins"), stateWith({pinAt(10, 10), pinAt(40, 10)}));
    NumberingOptions start = session->document()->numberingOptions();
    start.startNumber = 5;
    session->document()->setNumberingOptions(start);

    EXPECT_EQ(savedAfter([&] { OptionBindings::setPinDiameter(*session, 32); }), Saved::debounced);
    EXPECT_EQ(session->document()->numberingOptions().customBadgeDiameter, 32);
    EXPECT_EQ(settings->defaultNumberingOptions().startNumber, 5) << "the defaults take the whole options";
    // Flushes the debounced write of the diameter, so that it is not left waiting while the
    // following saves are judged.
    scheduler.runAll();

    EXPECT_EQ(savedAfter([&] { OptionBindings::setPinStyle(*session, NumberingStyle::uppercaseLetters); }),
              Saved::atOnce);
    // The first pin takes the start number, and 5 in uppercase letters is E.
    EXPECT_EQ(session->document()->numberedPins()[0].label, QStringLiteral("E"));
    EXPECT_EQ(settings->defaultNumberingOptions().style, NumberingStyle::uppercaseLetters);

    EXPECT_EQ(savedAfter([&] { OptionBindings::applySizePreset(*session, PinBadgeSize::large); }), Saved::atOnce);
    EXPECT_EQ(session->document()->numberingOptions().badgeSize, PinBadgeSize::large);
    // The preset must clear the custom 32 set above. The diameter then comes from the preset
    // itself, 38 for large.
    EXPECT_EQ(session->document()->numberingOptions().customBadgeDiameter, std::nullopt);
    EXPECT_EQ(OptionBindings::pinDiameter(*session), 38);
    EXPECT_EQ(settings->defaultNumberingOptions().badgeSize, PinBadgeSize::large);

    // Comments: the sidebar opens on turning them on, the defaults are left alone.
    session->view().setShowCommentsSidebar(false);
    const NumberingOptions defaults = settings->defaultNumberingOptions();
    OptionBindings::setIncludeComments(*session, false);
    EXPECT_FALSE(session->view().showCommentsSidebar());
    OptionBindings::setIncludeComments(*session, true);
    EXPECT_TRUE(session->view().showCommentsSidebar());
    EXPECT_EQ(settings->defaultNumberingOptions(), defaults);

    // An equal value records no step but still saves.
    const std::int64_t undoBefore = session->document()->canUndo();
    EXPECT_EQ(savedAfter([&] { OptionBindings::setPinStyle(*session, NumberingStyle::uppercaseLetters); }),
              Saved::atOnce);
    EXPECT_EQ(session->document()->canUndo(), bool(undoBefore));
}

// Each setter call restarts the wait before saving. The last width is set at 400 ms and at 500 ms
// nothing is stored yet, although the first change is half a second old; 300 ms later the final
// value is there.
TEST_F(BindingsTest, SliderDragIsOneStepPerValueAndOneDebouncedWrite)
{
    const AnnotationItem arrow = itemOf(AnnotationKind::Case::arrow);
    const CaptureItem capture = openNew(QStringLiteral("Drag"), stateWith({arrow}));
    session->document()->setSelectedAnnotationID(arrow.id);
    for (double width : {5, 6, 7, 8, 9}) {
        OptionBindings::setLineWidth(*session, width);
        scheduler.advance(100ms);
    }
    // 4 is the sample arrow's width from before the drag.
    EXPECT_EQ(stored(capture.id).annotations.constFirst().style.lineWidth, 4) << "nothing written mid-drag";
    scheduler.advance(300ms);
    EXPECT_EQ(stored(capture.id).annotations.constFirst().style.lineWidth, 9);
    session->document()->undo();
    // One undo goes from 9 to 8, not back to 4: each value of the drag is an undo step of its own,
    // unlike the single write to the library.
    EXPECT_EQ(session->document()->annotations().constFirst().style.lineWidth, 8);
}

TEST_F(BindingsTest, SwatchRecoloursTheSelectionAndStoresTheDefault)
{
    const AnnotationItem rect = itemOf(AnnotationKind::Case::rectangle);
    openNew(QStringLiteral("Colours"), stateWith({rect}));
    const ColorRGBA blue = ColorRGBA::palette()[4];
    // A stale selection: only the colour for new items and the default change.
    session->document()->setSelectedAnnotationID(QUuid::createUuid());
    EXPECT_EQ(savedAfter([&] { OptionBindings::chooseColor(*session, blue); }), Saved::none);
    EXPECT_EQ(session->toolDefaults().style().color, blue);
    EXPECT_EQ(settings->defaultColor(), blue);
    EXPECT_FALSE(session->document()->canUndo());
    session->document()->setSelectedAnnotationID(rect.id);
    // The default is blue already, but the rectangle is not, so the same call now edits the item,
    // records a step and saves at once.
    EXPECT_EQ(savedAfter([&] { OptionBindings::chooseColor(*session, blue); }), Saved::atOnce);
    EXPECT_EQ(session->document()->annotations().constFirst().style.color, blue);
    EXPECT_TRUE(session->document()->canUndo());
}

TEST_F(BindingsTest, ExportScaleChangeToastsOnlyOnChange)
{
    using StyleBarActions::setExportScale;
    // Puts the setting at 2x first, so that the next call asks for the value already in force and
    // must stay silent.
    settings->setExportScaleMode(ExportScaleMode::retina2x);
    setExportScale(*session, ExportScaleMode::retina2x);
    EXPECT_TRUE(shownToasts.isEmpty());
    setExportScale(*session, ExportScaleMode::compact1x);
    // No capture is open yet, so the toast has no size to name.
    EXPECT_EQ(lastToast(), StyleBarActions::exportScaleToast(ExportScaleMode::compact1x, std::nullopt, 2).text());
    // A capture taken at 1x gives the change back to 2x its special wording, with the capture's
    // size of 800 x 600.
    openNew(QStringLiteral("One x"), {}, 800, 600, 1);
    setExportScale(*session, ExportScaleMode::retina2x);
    EXPECT_EQ(lastToast(), StyleBarActions::exportScaleToast(ExportScaleMode::retina2x, Size(800, 600), 1).text());
}

TEST_F(BindingsTest, CropCancelKeepsTheDocumentsCrop)
{
    AnnotationDocumentState state;
    state.cropRect = Rect(10, 10, 200, 100);
    openNew(QStringLiteral("Crop"), state);
    session->setActiveTool(AnnotationTool::crop);
    // The session holds the rectangle being drawn apart from the document's crop. Cancelling drops
    // the first and returns to the select tool; the second changes only on a reset.
    session->crop().setRect(Rect(0, 0, 300, 300));
    StyleBarActions::cancelCrop(*session);
    EXPECT_EQ(session->activeTool(), AnnotationTool::select);
    EXPECT_EQ(session->crop().rect(), std::nullopt);
    EXPECT_EQ(session->document()->cropRect(), Rect(10, 10, 200, 100));
    StyleBarActions::resetCrop(*session);
    EXPECT_EQ(session->document()->cropRect(), std::nullopt);

    CanvasExpansion margins(20, 20, 20, 20, CanvasExpansionFill::white);
    session->document()->setCanvasExpansion(margins);
    // Changing the fill must keep the margin widths, which is why the top margin is read again
    // afterwards.
    StyleBarActions::setMarginFill(*session, CanvasExpansionFill::dark);
    EXPECT_EQ(session->document()->canvasExpansion().fill, CanvasExpansionFill::dark);
    EXPECT_EQ(session->document()->canvasExpansion().top, 20);
    StyleBarActions::resetMargins(*session);
    EXPECT_EQ(session->document()->canvasExpansion(), CanvasExpansion::zero());
}

} // namespace
} // namespace quillora::test
