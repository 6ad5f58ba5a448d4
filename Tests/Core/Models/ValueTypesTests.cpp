/*
 * Pins down the rules of the small value types behind an annotation document: styles, colours,
 * items, tools, numbering options, canvas margins, crop areas and the document state that holds
 * them. Much of it is table-driven, with each row giving an input and the exact result. Three
 * themes recur: constructors clamp while fields set directly keep their value, equality and
 * hashing must agree, and odd input such as NaN or an overflowing sum still gives a defined
 * result. The display names depend on a shared language preference, which the tests change for a
 * scope and then put back.
 */
#include "Localization/LocalizationManager.h"
#include "Models/AnnotationDocumentState.h"
#include "Models/AnnotationItem.h"
#include "Models/AnnotationStyle.h"
#include "Models/AnnotationTool.h"
#include "Models/CanvasExpansion.h"
#include "Models/CanvasExpansionFill.h"
#include "Models/ColorRGBA.h"
#include "Models/CropArea.h"
#include "Models/NumberingOptions.h"
#include "Models/PinBadgeShape.h"
#include "Models/RedactMode.h"

#include <gtest/gtest.h>

#include <QSet>

#include <limits>

using namespace quillora;

namespace {

// Switches the shared language preference for the lifetime of the object. Scopes must end in the
// reverse order of their creation, as locals do, or the wrong preference would be restored.
class LanguageScope {
public:
    // The old preference is read in the initialiser list, before the body overwrites it; reading
    // it afterwards would save the new language instead.
    explicit LanguageScope(AppLanguage language) : m_saved(LocalizationManager::shared().preference())
    {
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(language));
    }
    ~LanguageScope() { LocalizationManager::shared().setPreference(m_saved); }

private:
    AppLanguagePreference m_saved;
};

AnnotationItem pin(const QString& comment)
{
    return AnnotationItem(AnnotationKind::NumberedPin{{10, 10}, std::nullopt, comment});
}

} // namespace

TEST(AnnotationStyleTest, InitialiserClampsOnlyTheRedactionStrength)
{
    // Redaction strength is held to 0.4 to 2.5, so 0.1 becomes 0.4 and 9 becomes 2.5. A line width
    // of -3 or an opacity of 7 passes through unchanged.
    const AnnotationStyle low(NamedColor::red, -3, 0, true, false, 7, 0.1);
    EXPECT_EQ(low.redactStrength, 0.4);
    EXPECT_EQ(low.lineWidth, -3);
    EXPECT_EQ(low.fontSize, 0);
    EXPECT_EQ(low.opacity, 7);
    EXPECT_EQ(AnnotationStyle(NamedColor::red, 4, 18, false, true, 1, 9).redactStrength, 2.5);

    const AnnotationStyle defaults;
    EXPECT_EQ(defaults.color, NamedColor::electricQuil);
    EXPECT_EQ(defaults.lineWidth, 4);
    EXPECT_EQ(defaults.fontSize, 18);
    EXPECT_FALSE(defaults.filled);
    EXPECT_TRUE(defaults.hasBackground);
    EXPECT_EQ(defaults.opacity, 1);
    EXPECT_EQ(defaults.redactStrength, 1);
}

TEST(AnnotationStyleTest, SignedZerosAreEqualAndHashAlike)
{
    AnnotationStyle a;
    AnnotationStyle b;
    // 0.0 and -0.0 compare equal but differ in their bits, so a hash over the raw bytes would
    // break the rule that equal values hash alike.
    a.lineWidth = 0.0;
    b.lineWidth = -0.0;
    a.color.red = 0.0;
    b.color.red = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.opacity = 0.5;
    EXPECT_NE(a, b);
}

TEST(ColorRGBATest, HexStringChannels)
{
    EXPECT_EQ(NamedColor::electricQuil.hexString(), "#FF2D78");
    // Channels outside 0 to 1 are clamped, 1.7 to FF and -0.2 to 00, and NaN ends up at FF. Alpha
    // is not part of the string, so colours that differ only in alpha share one.
    EXPECT_EQ((ColorRGBA{1.7, -0.2, std::numeric_limits<double>::quiet_NaN(), 1}).hexString(), "#FF00FF");
    const ColorRGBA opaque{0.5, 0.5, 0.5, 1};
    const ColorRGBA translucent{0.5, 0.5, 0.5, 0.2};
    EXPECT_EQ(opaque.hexString(), translucent.hexString());
    EXPECT_NE(opaque, translucent);
}

TEST(AnnotationItemTest, PinCommentOnlyForPins)
{
    // An item that is no pin gives no value at all, while a pin without text gives an empty
    // string. Callers can tell the two apart.
    EXPECT_FALSE(AnnotationItem(AnnotationKind::Text{{0, 0}, "hi"}).pinComment().has_value());
    EXPECT_EQ(pin("").pinComment(), QString(""));
    EXPECT_EQ(pin("note").pinComment(), QString("note"));
}

TEST(AnnotationItemTest, EqualityIncludesIdentityAndCreationDate)
{
    const AnnotationItem item = pin("a");
    AnnotationItem otherId = item;
    otherId.id = QUuid::createUuid();
    AnnotationItem otherDate = item;
    otherDate.createdAt = item.createdAt.addMSecs(1);
    EXPECT_EQ(item, AnnotationItem(item.id, item.kind, item.style, item.createdAt));
    EXPECT_NE(item, otherId);
    EXPECT_NE(item, otherDate);
    EXPECT_FALSE(item.id.isNull());
    // Each newly built pin gets an id of its own, so two pins made from the same arguments are
    // still unequal.
    EXPECT_NE(item.id, pin("a").id);
}

TEST(AnnotationKindTest, TextsCompareByCanonicalEquivalence)
{
    // One string has the accented letter as a single character, the other as e plus a combining
    // accent. They compare equal, but case still matters.
    const QString composed = QString::fromUtf8("caf\u00e9");
    const QString decomposed = QString::fromUtf8("cafe\u0301");
    EXPECT_EQ(AnnotationKind(AnnotationKind::Text{{1, 2}, composed}),
              AnnotationKind(AnnotationKind::Text{{1, 2}, decomposed}));
    EXPECT_EQ(AnnotationKind(AnnotationKind::NumberedPin{{1, 2}, std::nullopt, composed}),
              AnnotationKind(AnnotationKind::NumberedPin{{1, 2}, std::nullopt, decomposed}));
    EXPECT_NE(AnnotationKind(AnnotationKind::Text{{1, 2}, "a"}), AnnotationKind(AnnotationKind::Text{{1, 2}, "A"}));
    // Same payload values under different cases are different kinds.
    EXPECT_NE(AnnotationKind(AnnotationKind::Line{{0, 0}, {1, 1}}),
              AnnotationKind(AnnotationKind::Arrow{{0, 0}, {1, 1}, std::nullopt}));
    // An arrow without its optional point differs from one whose point is (0, 0): absent is not
    // the same as zero.
    EXPECT_NE(AnnotationKind(AnnotationKind::Arrow{{0, 0}, {1, 1}, std::nullopt}),
              AnnotationKind(AnnotationKind::Arrow{{0, 0}, {1, 1}, Point(0, 0)}));
}

TEST(AnnotationItemTest, RectContainingAndDistanceToSegment)
{
    EXPECT_EQ(AnnotationItem::rectContaining({}), Rect(0, 0, 0, 0));
    EXPECT_EQ(AnnotationItem::rectContaining({{3, 4}}), Rect(3, 4, 0, 0));
    // The points span x from -1 to 3 and y from -2 to 10, which gives a width of 4 and a height of
    // 12. An empty list gives the zero rectangle.
    EXPECT_EQ(AnnotationItem::rectContaining({{3, 4}, {-1, 10}, {2, -2}}), Rect(-1, -2, 4, 12));

    // A segment of zero length is treated as a point, which avoids dividing by its length: (3, 4)
    // is 5 away from the origin.
    EXPECT_DOUBLE_EQ(AnnotationItem::distanceToSegment({3, 4}, {0, 0}, {0, 0}), 5);
    EXPECT_DOUBLE_EQ(AnnotationItem::distanceToSegment({5, 3}, {0, 0}, {10, 0}), 3);
    // Beyond either end the distance runs to the nearest end point, not to the endless line. (-3,
    // 4) is 3 across and 4 down from the start, so 5 rather than 4; (13, 4) mirrors this at the
    // far end.
    EXPECT_DOUBLE_EQ(AnnotationItem::distanceToSegment({-3, 4}, {0, 0}, {10, 0}), 5);
    EXPECT_DOUBLE_EQ(AnnotationItem::distanceToSegment({13, 4}, {0, 0}, {10, 0}), 5);
}

TEST(AnnotationToolTest, TableByCase)
{
    struct Row {
        AnnotationTool tool;
        const char* raw;
        const char* symbol;
        const char* key;
        bool resets;
    };
    const Row rows[] = {
        {AnnotationTool::select, "select", "cursorarrow", "V", false},
        {AnnotationTool::numberedPin, "numberedPin", "1.circle.fill", "N", false},
        {AnnotationTool::arrow, "arrow", "arrow.up.right", "A", true},
        {AnnotationTool::rectangle, "rectangle", "rectangle", "R", true},
        {AnnotationTool::ellipse, "ellipse", "circle", "O", true},
        {AnnotationTool::line, "line", "line.diagonal", "L", true},
        {AnnotationTool::text, "text", "textformat", "T", true},
        {AnnotationTool::highlighter, "highlighter", "highlighter", "H", true},
        {AnnotationTool::pen, "pen", "scribble.variable", "P", true},
        {AnnotationTool::redact, "redact", "eye.slash", "B", true},
        {AnnotationTool::spotlight, "spotlight", "viewfinder.circle", "S", true},
        {AnnotationTool::magnifier, "magnifier", "plus.magnifyingglass", "Z", true},
        {AnnotationTool::crop, "crop", "crop", "C", true},
    };
    // The loop indexes allCases by row, so a difference in length must stop the test before it
    // reads past the end. The rows also fix the order of the tools.
    ASSERT_EQ(std::size(rows), AnnotationTools::allCases.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].raw);
        EXPECT_EQ(AnnotationTools::allCases[i], rows[i].tool);
        EXPECT_EQ(rawValue(rows[i].tool), rows[i].raw);
        EXPECT_EQ(fromRawValue<AnnotationTool>(rows[i].raw), rows[i].tool);
        EXPECT_EQ(sfSymbol(rows[i].tool), rows[i].symbol);
        EXPECT_EQ(shortcutKey(rows[i].tool), rows[i].key);
        EXPECT_EQ(resetsToSelectOnEmptyClick(rows[i].tool), rows[i].resets);
        EXPECT_EQ(rawValue(l10nKey(rows[i].tool)), QString("tool.") + rows[i].raw);
    }
    // Parsing is case-sensitive, and an unknown or empty name gives no value instead of a default
    // tool.
    EXPECT_FALSE(fromRawValue<AnnotationTool>("Select").has_value());
    EXPECT_FALSE(fromRawValue<AnnotationTool>("").has_value());
}

TEST(DisplayNamesTest, FollowTheActiveLanguage)
{
    {
        // The inner block ends this scope before the German one starts, so the two never overlap.
        LanguageScope english(AppLanguage::en);
        EXPECT_EQ(displayName(AnnotationTool::numberedPin), "1-2-3 Pin");
        EXPECT_EQ(displayName(AnnotationTool::redact), "Blur");
        EXPECT_EQ(displayName(RedactMode::solid), "Solid");
        EXPECT_EQ(displayName(CanvasExpansionFill::transparent), "Transp.");
        EXPECT_EQ(displayName(PinBadgeShape::roundedSquare), "Square");
    }
    LanguageScope german(AppLanguage::de);
    EXPECT_EQ(displayName(AnnotationTool::select), "Auswählen");
    EXPECT_EQ(displayName(RedactMode::blur), "Weichzeichnen");
    EXPECT_EQ(displayName(CanvasExpansionFill::dark), "Dunkel");
    EXPECT_EQ(displayName(PinBadgeShape::capsule), "Kapsel");
    // Sample labels and size letters are the same in every language.
    EXPECT_EQ(displayName(NumberingStyle::uppercaseLetters), "A, B, C");
    EXPECT_EQ(displayName(PinBadgeSize::large), "L");
}

TEST(EnumerationsTest, RawValuesRoundTripInOrder)
{
    // The names of five enumerations are collected into one list, so a single comparison checks
    // their spelling, their order within each type and that no case is missing or extra.
    QStringList names;
    for (RedactMode m : RedactModes::allCases)
        names << rawValue(m);
    for (CanvasExpansionFill f : CanvasExpansionFills::allCases)
        names << rawValue(f);
    for (NumberingStyle s : NumberingStyles::allCases)
        names << rawValue(s);
    for (PinBadgeShape s : PinBadgeShapes::allCases)
        names << rawValue(s);
    for (PinBadgeSize s : PinBadgeSizes::allCases)
        names << rawValue(s);
    EXPECT_EQ(names,
              QStringList({"pixelate", "blur", "solid", "white", "dark", "transparent", "arabic", "uppercaseLetters",
                           "lowercaseLetters", "circle", "roundedSquare", "capsule", "small", "medium", "large"}));
    EXPECT_EQ(fromRawValue<RedactMode>("blur"), RedactMode::blur);
    EXPECT_FALSE(fromRawValue<RedactMode>("Blur").has_value());
    EXPECT_EQ(fromRawValue<PinBadgeSize>("large"), PinBadgeSize::large);
    EXPECT_FALSE(fromRawValue<NumberingStyle>("roman").has_value());
    EXPECT_EQ(fillColor(CanvasExpansionFill::white), (ColorRGBA{1, 1, 1, 1}));
    EXPECT_EQ(fillColor(CanvasExpansionFill::dark), (ColorRGBA{0.086, 0.063, 0.106, 1}));
    // Transparent has no colour at all, so callers must handle the missing value.
    EXPECT_FALSE(fillColor(CanvasExpansionFill::transparent).has_value());
}

TEST(NumberingOptionsTest, Labels)
{
    struct Row {
        NumberingStyle style;
        std::int64_t start;
        std::int64_t index;
        const char* label;
    };
    // The label number is start plus index, raised to 1 only after the sum: start 0 gives 1, 1, 2
    // for indexes 0, 1, 2, and raising the start first would give 1, 2, 3. Letters count without a
    // zero digit, so Z (26) is followed by AA (27), AZ (52) is followed by BA (53), and zz (702)
    // by aaa (703).
    const Row rows[] = {
        {NumberingStyle::arabic, 1, 0, "1"},
        {NumberingStyle::arabic, 1, 9, "10"},
        {NumberingStyle::arabic, 1, -4, "1"},
        {NumberingStyle::uppercaseLetters, 1, 0, "A"},
        {NumberingStyle::uppercaseLetters, 1, 25, "Z"},
        {NumberingStyle::uppercaseLetters, 1, 26, "AA"},
        {NumberingStyle::uppercaseLetters, 1, 51, "AZ"},
        {NumberingStyle::uppercaseLetters, 1, 52, "BA"},
        {NumberingStyle::uppercaseLetters, 28, 0, "AB"},
        {NumberingStyle::lowercaseLetters, 1, 701, "zz"},
        {NumberingStyle::lowercaseLetters, 1, 702, "aaa"},
        // Stored start numbers are not clamped: below 1 the number is raised to 1.
        {NumberingStyle::arabic, 0, 0, "1"},
        {NumberingStyle::arabic, 0, 1, "1"},
        {NumberingStyle::arabic, 0, 2, "2"},
        {NumberingStyle::arabic, -5, 6, "1"},
        {NumberingStyle::arabic, -5, 7, "2"},
    };
    for (const Row& row : rows) {
        NumberingOptions options;
        options.style = row.style;
        options.startNumber = row.start;
        EXPECT_EQ(options.label(row.index), row.label) << row.start << " + " << row.index;
    }
    // Unlike label, format takes the number itself and not an index: 703 is AAA here, while label
    // reaches it with start 1 and index 702. It too raises numbers below 1.
    EXPECT_EQ(format(NumberingStyle::uppercaseLetters, 703), "AAA");
    EXPECT_EQ(format(NumberingStyle::arabic, -3), "1");
}

TEST(NumberingOptionsTest, LabelSumSaturatesInsteadOfOverflowing)
{
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    NumberingOptions options;
    options.startNumber = max;
    EXPECT_EQ(options.label(0), QString::number(max));
    // Adding max to max would overflow a signed integer, which is undefined behaviour in C++, so
    // the sum stops at max.
    EXPECT_EQ(options.label(max), QString::number(max));
    options.style = NumberingStyle::uppercaseLetters;
    // The letters spell the largest 64-bit value, since index 5 on top of max changes nothing.
    EXPECT_EQ(options.label(5), "CRPXNLSKVLJFHG");
    options.startNumber = std::numeric_limits<std::int64_t>::min();
    options.style = NumberingStyle::arabic;
    EXPECT_EQ(options.label(3), "1");
    // The smallest value plus the largest is -1, which is then raised to 1.
    EXPECT_EQ(options.label(max), "1");
}

TEST(NumberingOptionsTest, InitialiserClampsStoredValuesDoNot)
{
    // The constructor holds the start number to 1 to 999 and a custom diameter to 16 to 80.
    EXPECT_EQ(NumberingOptions(NumberingStyle::arabic, 0).startNumber, 1);
    EXPECT_EQ(NumberingOptions(NumberingStyle::arabic, 1000).startNumber, 999);
    EXPECT_EQ(NumberingOptions(NumberingStyle::arabic, 1, PinBadgeShape::circle, PinBadgeSize::medium, 10.0)
                  .customBadgeDiameter,
              16.0);
    EXPECT_EQ(NumberingOptions(NumberingStyle::arabic, 1, PinBadgeShape::circle, PinBadgeSize::medium, 100.0)
                  .customBadgeDiameter,
              80.0);
    EXPECT_FALSE(NumberingOptions(NumberingStyle::arabic).customBadgeDiameter.has_value());
    EXPECT_EQ(NumberingOptions(), NumberingOptions(NumberingStyle::arabic));

    // A diameter assigned directly skips the constructor, so 12 stays stored. The limit is applied
    // when the size is resolved, without writing back to the field.
    NumberingOptions stored;
    stored.customBadgeDiameter = 12;
    EXPECT_EQ(stored.resolvedDiameter(), 16);
    EXPECT_EQ(*stored.customBadgeDiameter, 12);
}

TEST(NumberingOptionsTest, ResolvedSizes)
{
    const std::pair<PinBadgeSize, std::pair<double, double>> presets[] = {
        {PinBadgeSize::small, {24, 13}}, {PinBadgeSize::medium, {30, 16}}, {PinBadgeSize::large, {38, 20}}};
    for (const auto& [size, expected] : presets) {
        NumberingOptions options;
        options.badgeSize = size;
        EXPECT_EQ(options.resolvedDiameter(), expected.first);
        EXPECT_EQ(options.resolvedFontSize(), expected.second);
    }
    // A custom diameter wins over the preset size. Values equal to a preset give the preset's font
    // size, so 24, 30 and 38 match the table above, and values outside the limits behave like the
    // nearest limit. NaN resolves to the upper one, 80.
    const std::pair<double, std::pair<double, double>> custom[] = {
        {16, {16, 10}}, {24, {24, 13}},  {30, {30, 16}}, {38, {38, 20}},
        {80, {80, 42}}, {120, {80, 42}}, {12, {16, 10}}, {std::numeric_limits<double>::quiet_NaN(), {80, 42}}};
    for (const auto& [diameter, expected] : custom) {
        NumberingOptions options;
        options.customBadgeDiameter = diameter;
        EXPECT_EQ(options.resolvedDiameter(), expected.first) << diameter;
        EXPECT_EQ(options.resolvedFontSize(), expected.second) << diameter;
    }
}

TEST(NumberingOptionsTest, HashFollowsEquality)
{
    NumberingOptions a;
    NumberingOptions b;
    EXPECT_EQ(qHash(a), qHash(b));
    // Zero is a value that is present, so it must differ from an absent diameter in both equality
    // and hash, even though the number itself is zero.
    b.customBadgeDiameter = 0;
    EXPECT_NE(a, b);
    QSet<std::size_t> hashes{qHash(a), qHash(b)};
    EXPECT_EQ(hashes.size(), 2);
}

TEST(CanvasExpansionTest, InitialiserEmptinessAndExpandedRect)
{
    const CanvasExpansion clamped(-4, 10, 0, 2.5, CanvasExpansionFill::dark);
    EXPECT_EQ(clamped, (CanvasExpansion(0, 10, 0, 2.5, CanvasExpansionFill::dark)));
    EXPECT_EQ(clamped.top, 0);
    EXPECT_EQ(CanvasExpansion(std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, CanvasExpansionFill::white).top, 0);

    // Margins of up to half a point on every side still count as empty; a single side at 0.51 is
    // enough to change that.
    EXPECT_TRUE(CanvasExpansion(0.5, 0.5, 0.5, 0.5, CanvasExpansionFill::dark).isEmpty());
    EXPECT_FALSE(CanvasExpansion(0.5, 0.5, 0.51, 0.5, CanvasExpansionFill::dark).isEmpty());

    EXPECT_EQ(CanvasExpansion::zero().expandedRect({100, 50}), Rect(0, 0, 100, 50));
    // The arguments run top, left, bottom, right. The origin moves to (-20, -10), the width grows
    // to 100 + 20 + 5 = 125 and the height to 50 + 10 + 0 = 60.
    EXPECT_EQ(CanvasExpansion(10, 20, 0, 5, CanvasExpansionFill::white).expandedRect({100, 50}),
              Rect(-20, -10, 125, 60));
    EXPECT_EQ(CanvasExpansion::zero().fill, CanvasExpansionFill::white);
}

// The canvas, the paste placement and the pins all take the visible part from here: the crop where
// at least 4 points of it remain on the canvas each way, else the whole canvas.
TEST(CropAreaTest, TheCropWhereEnoughOfItRemainsOnTheCanvasElseTheCanvas)
{
    // An 800 x 600 image with margins of 20 on the left and 10 on top.
    const Rect canvas(-20, -10, 820, 610);
    struct Row {
        const char* name;
        std::optional<Rect> crop;
        Rect visible;
    };
    // The crop is first turned the right way round and cut to the canvas, and only then measured.
    // The crop at x 797 is 300 wide, but the canvas ends at 800, so 3 points remain and the whole
    // canvas is used. The one from -50 to 250 keeps -20 to 250, a width of 270.
    const Row rows[] = {
        {"no crop", std::nullopt, canvas},
        {"inside", Rect(100, 100, 400, 300), Rect(100, 100, 400, 300)},
        {"drawn backwards", Rect(500, 400, -400, -300), Rect(100, 100, 400, 300)},
        {"into the margin and past the far edge", Rect(-50, 500, 300, 300), Rect(-20, 500, 270, 100)},
        {"exactly four points", Rect(10, 10, 4, 4), Rect(10, 10, 4, 4)},
        {"narrower than four", Rect(10, 10, 3.9, 300), canvas},
        {"large, but four points short on the canvas", Rect(797, 100, 300, 300), canvas},
        {"off the canvas", Rect(900, 700, 50, 50), canvas},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CropArea::visible(row.crop, canvas), row.visible) << row.name;
}

// A pin's centre stays a badge's radius in from every edge, so the badge is drawn whole; an area
// narrower than the badge leaves its middle line.
TEST(CropAreaTest, PinCentresKeepTheWholeBadgeInside)
{
    struct Row {
        const char* name;
        Rect area;
        double diameter;
        Rect centres;
    };
    // A badge of 28 has a radius of 14, so the area at 100 with width 250 becomes 114 with width
    // 250 - 28 = 222. At a width of 20 the badge does not fit, so the range shrinks to zero width
    // at the middle, x 10, while the height is still drawn in as usual.
    const Row rows[] = {
        {"drawn in by the radius", Rect(100, 100, 250, 150), 28, Rect(114, 114, 222, 122)},
        {"a reversed area first standardised", Rect(350, 250, -250, -150), 28, Rect(114, 114, 222, 122)},
        {"narrower than the badge", Rect(0, 0, 20, 100), 28, Rect(10, 14, 0, 72)},
        {"no badge", Rect(5, 5, 10, 10), 0, Rect(5, 5, 10, 10)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CropArea::pinCentres(row.area, row.diameter), row.centres) << row.name;
}

TEST(AnnotationDocumentStateTest, EqualityIsOrderedAndExact)
{
    const AnnotationItem a = pin("a");
    const AnnotationItem b = pin("b");
    const AnnotationDocumentState ab(std::nullopt, CanvasExpansion::zero(), {a, b}, NumberingOptions());
    const AnnotationDocumentState ba(std::nullopt, CanvasExpansion::zero(), {b, a}, NumberingOptions());
    // The order of the list is part of the state, so the same two pins swapped make a different
    // document.
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab, (AnnotationDocumentState(std::nullopt, CanvasExpansion::zero(), {a, b}, NumberingOptions())));
    AnnotationDocumentState cropped = ab;
    cropped.cropRect = Rect(0, 0, 10, 10);
    EXPECT_NE(ab, cropped);
}

TEST(AnnotationDocumentStateTest, CopiesShareStorage)
{
    const QByteArray bytes(4096, 'x');
    const AnnotationItem overlay(AnnotationKind::ImageOverlay{{0, 0, 10, 10}, bytes});
    const AnnotationDocumentState state(std::nullopt, CanvasExpansion::zero(), {overlay, pin("a")}, NumberingOptions());
    AnnotationDocumentState copy = state;
    // constData reads the pointer without detaching. The non-const data would split the shared
    // list on the copy, and the comparison would fail because of the check itself.
    EXPECT_EQ(copy.annotations.constData(), state.annotations.constData());

    // Changing the copy detaches the list, but the image bytes stay shared.
    copy.annotations[1] = pin("b");
    EXPECT_NE(copy.annotations.constData(), state.annotations.constData());
    EXPECT_EQ(copy.annotations.at(0).kind.as<AnnotationKind::ImageOverlay>()->pngData.constData(),
              state.annotations.at(0).kind.as<AnnotationKind::ImageOverlay>()->pngData.constData());
}
