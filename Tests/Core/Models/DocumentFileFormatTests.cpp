/*
 * Checks the JSON form of AnnotationDocumentState in both directions. Fixture files pin the exact
 * bytes and the reason for each refusal, while states built in code travel through toFileData and
 * back through fromFileData. Both return an Expected, so a test first checks for success and then
 * looks at the value or the error. Reading accepts absent or null optional members and stored
 * numbers outside the usual ranges, but refuses missing required members, wrong types and
 * malformed text. Items meant to compare equal after a round trip carry a whole-second UTC date,
 * since the file keeps no fractions.
 */
#include "Models/AnnotationDocumentState.h"
#include "Support/ExpectedMatchers.h"
#include "Support/JsonFormat.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

#include <limits>

using namespace quillora;

namespace {

// The name is relative to the fixtures folder and may include a subfolder, as in
// "invalid/kind-empty.json".
QByteArray fixture(const QString& name)
{
    return test::readSourceFile(QStringLiteral("Tests/Core/Models/fixtures/") + name);
}

// A failed read is reported with EXPECT, because gtest's ASSERT macros work only in functions
// returning void. The default state returned then lets the caller go on to its own checks, so
// callers that index annotations should check the size first.
AnnotationDocumentState readFixture(const QString& name)
{
    Expected<AnnotationDocumentState> state = AnnotationDocumentState::fromFileData(fixture(name));
    EXPECT_THAT(state, test::IsOk()) << name.toStdString();
    return state ? state.value() : AnnotationDocumentState();
}

// Parses the written text again, so a test sees the members that reach the file. The state must be
// writable, with finite numbers only, because value() is taken without a check.
QJsonObject written(const AnnotationDocumentState& state)
{
    return QJsonDocument::fromJson(state.toFileData().value()).object();
}

Expected<AnnotationDocumentState> readText(const char* json)
{
    return AnnotationDocumentState::fromFileData(QByteArray(json));
}

// Equals 2024-05-01T12:30:00Z, the creation date that the fixture's first item is compared with.
const QDateTime kWholeSecond = QDateTime::fromSecsSinceEpoch(1714566600, QTimeZone::utc());

// Gives the item a new id, the default style and the fixed date, so that a written and reread copy
// can equal the original.
AnnotationItem itemOf(AnnotationKind kind)
{
    return AnnotationItem(QUuid::createUuid(), std::move(kind), AnnotationStyle(), kWholeSecond);
}

} // namespace

TEST(DocumentFileFormatTest, EveryKindFixtureReadsAndWritesBackByteForByte)
{
    const QByteArray original = fixture("every-kind.json");
    const AnnotationDocumentState state = readFixture("every-kind.json");

    // Counts the distinct kinds in the fixture. A kind added to AnnotationKind without an example
    // in every-kind.json makes this count fall short of caseCount.
    QSet<int> cases;
    for (const AnnotationItem& item : state.annotations)
        cases.insert(int(item.kind.kindCase()));
    EXPECT_EQ(cases.size(), AnnotationKind::caseCount);

    const Expected<QByteArray> rewritten = state.toFileData();
    ASSERT_THAT(rewritten, test::IsOk());
    // Comparing bytes also pins what a parsed comparison would miss: member order, indentation,
    // escaping and number format.
    EXPECT_EQ(rewritten.value(), original);

    // Spot checks of what was read.
    EXPECT_EQ(state.cropRect, Rect(-10, -20, 640.5, 480));
    EXPECT_EQ(state.canvasExpansion, (CanvasExpansion(20, 10, 0, 5.5, CanvasExpansionFill::dark)));
    EXPECT_EQ(state.numberingOptions, NumberingOptions(NumberingStyle::uppercaseLetters, 3, PinBadgeShape::capsule,
                                                       PinBadgeSize::large, 44.0, false, false));
    const auto* text = state.annotations.at(4).kind.as<AnnotationKind::Text>();
    // as() gives a null pointer when the item holds another kind, so the test stops here before
    // the pointer is used.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->content, QString::fromUtf8("Hello / Привет\nline two \"quoted\""));
    const auto* overlay = state.annotations.at(9).kind.as<AnnotationKind::ImageOverlay>();
    ASSERT_NE(overlay, nullptr);
    // Nineteen bytes are one more than a multiple of three, so their Base64 form has to end in
    // "==" and covers the padding rule.
    EXPECT_EQ(overlay->pngData, QByteArray::fromHex("89504e470d0a1a0a0000000d49484452fffffe"));
    // QUuid::toString produces lower-case digits, hence toUpper() before comparing with the
    // upper-case form used in the file.
    EXPECT_EQ(state.annotations.at(0).id.toString(QUuid::WithoutBraces).toUpper(),
              "6F0C2B1A-3D4E-4F50-8A6B-7C8D9E0F0001");
    EXPECT_EQ(state.annotations.at(0).createdAt, kWholeSecond);
}

// The fixture can stand for the writer's output because the test above shows the writer
// reproducing it byte for byte. Only the fresh item at the end calls the writer itself.
TEST(DocumentFileFormatTest, WriterFormsTheFileAsDocumented)
{
    const QByteArray bytes = fixture("every-kind.json");
    // Escaped slashes, upper-case identifiers, whole-second UTC dates, padded Base64.
    EXPECT_TRUE(bytes.contains(R"("comment": "Check this \/ that")"));
    EXPECT_TRUE(bytes.contains(R"("id": "6F0C2B1A-3D4E-4F50-8A6B-7C8D9E0F0011")"));
    EXPECT_TRUE(bytes.contains(R"("createdAt": "2024-05-01T12:30:00Z")"));
    EXPECT_TRUE(bytes.contains(R"("pngData": "iVBORw0KGgoAAAANSUhEUv\/\/\/g==")"));
    EXPECT_FALSE(bytes.contains("null"));

    const AnnotationItem fresh(AnnotationKind::Line{{0, 0}, {1, 1}});
    const QString id = fresh.toJson().toObject().value("id").toString();
    EXPECT_EQ(id, id.toUpper());
    // 32 hexadecimal digits and 4 hyphens make 36 characters, so the identifier is written without
    // braces.
    EXPECT_EQ(id.size(), 36);
}

TEST(DocumentFileFormatTest, EveryKindRoundTrips)
{
    // The payloads lean towards the edges: a negative width, an ellipse of zero size, coordinates
    // of 1e300 and 1e-300, empty text, no points and no image bytes. All must come back as they
    // were, neither normalised nor dropped. Optional points appear both set and unset.
    const AnnotationKind kinds[] = {
        AnnotationKind::Arrow{{1, 2}, {3, 4}, std::nullopt},
        AnnotationKind::Arrow{{1, 2}, {3, 4}, Point(-5, 6.25)},
        AnnotationKind::Rectangle{{1, 2, -3, 4}, 6},
        AnnotationKind::Ellipse{{0, 0, 0, 0}},
        AnnotationKind::Line{{-1e300, 1e-300}, {0.1, 0.2}},
        AnnotationKind::Text{{4, 5}, ""},
        AnnotationKind::Freehand{{}, false},
        AnnotationKind::Freehand{{{1, 1}, {2, 3}}, true},
        AnnotationKind::Redact{{1, 1, 2, 2}, RedactMode::solid},
        AnnotationKind::Spotlight{{1, 1, 2, 2}, false, 0.6},
        AnnotationKind::Magnifier{{10, 10}, 40, 2, std::nullopt},
        AnnotationKind::ImageOverlay{{0, 0, 4, 4}, QByteArray()},
        AnnotationKind::NumberedPin{{3, 3}, Point(9, 9), "a/b"},
    };
    for (const AnnotationKind& kind : kinds) {
        SCOPED_TRACE(rawValue(kind.kindCase()).toStdString());
        AnnotationStyle style(NamedColor::purple, 2.5, 13, true, false, 0.5, 1.5);
        const AnnotationItem item(QUuid::createUuid(), kind, style, kWholeSecond);
        const AnnotationDocumentState state(std::nullopt, CanvasExpansion::zero(), {item}, NumberingOptions());
        const Expected<AnnotationDocumentState> read =
            AnnotationDocumentState::fromFileData(state.toFileData().value());
        ASSERT_THAT(read, test::IsOk());
        EXPECT_EQ(read.value(), state);
    }
}

// The other three members are written even when they hold their defaults; only an empty cropRect
// is left out. QJsonObject::keys() returns sorted names, so the lists here are alphabetical
// whatever the order in the text.
TEST(DocumentFileFormatTest, CropRectDecidesBetweenThreeAndFourMembers)
{
    AnnotationDocumentState state;
    EXPECT_EQ(written(state).keys(), QStringList({"annotations", "canvasExpansion", "numberingOptions"}));
    state.cropRect = Rect(0, 0, 10, 10);
    EXPECT_EQ(written(state).keys(), QStringList({"annotations", "canvasExpansion", "cropRect", "numberingOptions"}));
}

TEST(DocumentFileFormatTest, AbsentOptionalsAreLeftOutNeverNull)
{
    const AnnotationDocumentState state(std::nullopt, CanvasExpansion::zero(),
                                        {itemOf(AnnotationKind::Arrow{{0, 0}, {1, 1}, std::nullopt}),
                                         itemOf(AnnotationKind::Magnifier{{0, 0}, 30, 2, std::nullopt}),
                                         itemOf(AnnotationKind::NumberedPin{{0, 0}, std::nullopt, ""})},
                                        NumberingOptions());
    // The search runs over the whole text, so it holds for the three items and the numbering
    // options together.
    const QByteArray bytes = state.toFileData().value();
    EXPECT_FALSE(bytes.contains("controlPoint"));
    EXPECT_FALSE(bytes.contains("sourceOffset"));
    EXPECT_FALSE(bytes.contains("anchorPoint"));
    EXPECT_FALSE(bytes.contains("customBadgeDiameter"));
    EXPECT_FALSE(bytes.contains("null"));

    // The writer leaves out an empty optional, yet the reader also takes an explicit null as
    // absent.
    const Expected<AnnotationKind> kind = AnnotationKind::fromJson(
        QJsonDocument::fromJson(R"({"arrow":{"start":[0,0],"end":[1,1],"controlPoint":null}})").object());
    ASSERT_THAT(kind, test::IsOk());
    EXPECT_FALSE(kind->as<AnnotationKind::Arrow>()->controlPoint.has_value());
}

// JSON has no notation for NaN or infinity, and Qt's own writer would put null in their place. One
// such number anywhere, whether in a style, in a point of a stroke or in the crop, therefore fails
// the whole write instead of saving a changed document.
TEST(DocumentFileFormatTest, NonFiniteNumbersFailTheWholeWrite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    AnnotationItem nanWidth = itemOf(AnnotationKind::Line{{0, 0}, {1, 1}});
    nanWidth.style.lineWidth = nan;
    const AnnotationDocumentState states[] = {
        AnnotationDocumentState(std::nullopt, CanvasExpansion::zero(), {nanWidth}, NumberingOptions()),
        AnnotationDocumentState(std::nullopt, CanvasExpansion::zero(),
                                {itemOf(AnnotationKind::Freehand{{{0, 0}, {inf, 1}}, false})}, NumberingOptions()),
        AnnotationDocumentState(Rect(0, 0, -inf, 1), CanvasExpansion::zero(), {}, NumberingOptions()),
    };
    for (const AnnotationDocumentState& state : states)
        EXPECT_FALSE(state.toFileData().hasValue());
}

TEST(DocumentFileFormatTest, EmptyObjectReadsAsTheDefaultState)
{
    const Expected<AnnotationDocumentState> state = readText("{}");
    ASSERT_THAT(state, test::IsOk());
    EXPECT_EQ(state.value(), AnnotationDocumentState());
    EXPECT_FALSE(state->cropRect.has_value());
    EXPECT_EQ(state->canvasExpansion, CanvasExpansion::zero());
    EXPECT_EQ(state->numberingOptions, NumberingOptions());

    // At the top level a null member means the same as a missing one, including for members that
    // are not optional in the state.
    const Expected<AnnotationDocumentState> nulls =
        readText(R"({"annotations":null,"canvasExpansion":null,"cropRect":null,"numberingOptions":null})");
    ASSERT_THAT(nulls, test::IsOk());
    EXPECT_EQ(nulls.value(), AnnotationDocumentState());
}

TEST(DocumentFileFormatTest, LenientPlacesReadAsDesigned)
{
    const AnnotationDocumentState state = readFixture("lenient.json");
    // Stops the test if the fixture did not load, since the calls to at() below need three items.
    ASSERT_EQ(state.annotations.size(), 3);
    EXPECT_FALSE(state.cropRect.has_value());
    EXPECT_FALSE(state.numberingOptions.customBadgeDiameter.has_value());
    // Lower-case identifiers, null optional payloads, unknown payload members and keys naming no case.
    EXPECT_EQ(state.annotations.at(0).id, QUuid("6F0C2B1A-3D4E-4F50-8A6B-7C8D9E0F0001"));
    const auto* pin = state.annotations.at(0).kind.as<AnnotationKind::NumberedPin>();
    ASSERT_NE(pin, nullptr);
    EXPECT_FALSE(pin->anchorPoint.has_value());
    EXPECT_EQ(pin->comment, "first");
    EXPECT_EQ(state.annotations.at(0).style, AnnotationStyle());
    // Extra elements of points and rectangles are ignored.
    EXPECT_EQ(state.annotations.at(1).kind.as<AnnotationKind::Redact>()->rect, Rect(10, 10, 40, 20));
    // A style holding only a colour keeps the other defaults; a null value takes its default.
    AnnotationStyle plum;
    plum.color = NamedColor::black;
    EXPECT_EQ(state.annotations.at(1).style, plum);
    // Stored values are not clamped.
    EXPECT_EQ(state.annotations.at(2).style.redactStrength, 9);
}

// The reader applies no limits of its own: a start number of 0, a diameter of 200 and a negative
// expansion arrive unchanged. Code that needs a range has to enforce it when it uses the value.
TEST(DocumentFileFormatTest, StoredNumbersAreTakenAsStored)
{
    const Expected<AnnotationDocumentState> state = readText(R"({
        "numberingOptions": {"badgeShape": "circle", "badgeSize": "small", "customBadgeDiameter": 200,
                             "includeComments": true, "showWhiteOutline": false, "startNumber": 0,
                             "style": "lowercaseLetters"},
        "canvasExpansion": {"bottom": -3, "fill": "transparent", "left": 0, "right": 0, "top": 0}})");
    ASSERT_THAT(state, test::IsOk());
    EXPECT_EQ(state->numberingOptions.startNumber, 0);
    EXPECT_EQ(state->numberingOptions.customBadgeDiameter, 200.0);
    EXPECT_EQ(state->canvasExpansion.bottom, -3);
}

TEST(DocumentFileFormatTest, StartNumberLimits)
{
    // Numbering options need their other members to be present, so these are filled in and only
    // the number varies. Its text is spliced in raw, which lets literals reach the parser that a
    // double could not hold exactly.
    const auto options = [](const char* number) {
        const QByteArray json = QByteArray(R"({"badgeShape":"circle","badgeSize":"medium","includeComments":true,)"
                                           R"("showWhiteOutline":true,"style":"arabic","startNumber":)")
                                + number + "}";
        return NumberingOptions::fromJson(QJsonDocument::fromJson(json).object());
    };
    // A double cannot represent this value and would round it up to 2^63, so an exact result shows
    // that the number is read as a 64-bit integer.
    EXPECT_EQ(options("9223372036854775807")->startNumber, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(options("-9223372036854775808")->startNumber, std::numeric_limits<std::int64_t>::min());
    // What counts is the value and not the spelling: 4.0 and 1e2 are whole numbers and pass, while
    // 2.5, a quoted 3 and the maximum plus one are refused.
    EXPECT_EQ(options("4.0")->startNumber, 4);
    EXPECT_EQ(options("1e2")->startNumber, 100);
    EXPECT_FALSE(options("9223372036854775808").hasValue());
    EXPECT_FALSE(options("2.5").hasValue());
    EXPECT_FALSE(options("\"3\"").hasValue());
}

TEST(DocumentFileFormatTest, HugeNumbersInDoubleFieldsSurviveAWriteAndARead)
{
    // Qt writes a whole double without a fraction, so from 2^63 on the text is an integer literal
    // beyond 64 bits: a field holding a double reads it as any other number.
    const double values[] = {
        566666666666666666666.5, 9223372036854775808.0, -9223372036854775808.0, -9223372036854777856.0, 1e19, 1e300,
        -1.7976931348623157e308};
    for (const double value : values) {
        SCOPED_TRACE(value);
        NumberingOptions numbering;
        numbering.customBadgeDiameter = value;
        // The same value goes into the crop, the expansion, a line's points and the badge
        // diameter, so each of these readers has to accept the long integer literal.
        const AnnotationDocumentState state(Rect(value, 0, 10, value),
                                            CanvasExpansion(0, value, value, 0, CanvasExpansionFill::white),
                                            {itemOf(AnnotationKind::Line{{value, 0}, {1, value}})}, numbering);
        const Expected<QByteArray> text = state.toFileData();
        ASSERT_THAT(text, test::IsOk());
        const Expected<AnnotationDocumentState> read = AnnotationDocumentState::fromFileData(text.value());
        ASSERT_THAT(read, test::IsOk()) << text->toStdString();
        EXPECT_EQ(read.value(), state);
    }
}

TEST(DocumentFileFormatTest, FractionalSecondsAreLostOnTheWay)
{
    AnnotationItem item = itemOf(AnnotationKind::Line{{0, 0}, {1, 1}});
    // 750 ms past the second reads back as the same second and not the next one, so the fraction
    // is cut off and not rounded.
    item.createdAt = kWholeSecond.addMSecs(750);
    const AnnotationDocumentState state(std::nullopt, CanvasExpansion::zero(), {item}, NumberingOptions());
    const Expected<AnnotationDocumentState> read = AnnotationDocumentState::fromFileData(state.toFileData().value());
    ASSERT_THAT(read, test::IsOk());
    EXPECT_EQ(read->annotations.at(0).createdAt, kWholeSecond);
    EXPECT_NE(read.value(), state);
}

TEST(DocumentFileFormatTest, KindObjectsNeedExactlyOneCaseKey)
{
    // Only keys that name a known kind are counted. An empty object and "squiggle" alone both give
    // zero, arrow with line gives two, and all three get the same message. In the example after
    // the loop "note" is not a kind, so arrow remains the only match.
    const char* failing[] = {
        R"({})",
        R"({"squiggle": {}})",
        R"({"arrow": {"start": [0, 0], "end": [1, 1]}, "line": {"start": [0, 0], "end": [1, 1]}})",
    };
    for (const char* json : failing) {
        const Expected<AnnotationKind> kind = AnnotationKind::fromJson(QJsonDocument::fromJson(json).object());
        ASSERT_FALSE(kind.hasValue()) << json;
        EXPECT_EQ(kind.error().message, "Invalid number of keys found, expected one.");
    }
    const Expected<AnnotationKind> arrow = AnnotationKind::fromJson(
        QJsonDocument::fromJson(R"({"arrow": {"start": [0, 0], "end": [1, 1]}, "note": 1})").object());
    ASSERT_THAT(arrow, test::IsOk());
    EXPECT_TRUE(arrow->is<AnnotationKind::Arrow>());
}

// JSON allows a slash with or without a backslash. The writer always escapes it, but files from
// other programs may not.
TEST(DocumentFileFormatTest, ReaderAcceptsUnescapedSlashes)
{
    const Expected<AnnotationDocumentState> state = readText(R"({"annotations": [{
        "createdAt": "2024-05-01T12:30:00Z", "id": "6F0C2B1A-3D4E-4F50-8A6B-7C8D9E0F0001", "style": {},
        "kind": {"text": {"content": "a/b", "origin": [0, 0]}}}]})");
    ASSERT_THAT(state, test::IsOk());
    EXPECT_EQ(state->annotations.at(0).kind.as<AnnotationKind::Text>()->content, "a/b");
}

TEST(DocumentFileFormatTest, InvalidFixturesAreRefusedForTheirOwnReason)
{
    struct Case {
        const char* name;
        ErrorCode code;
        const char* message;
    };
    // Each message starts with the path of keys to the fault, with list positions in brackets,
    // followed by the reason. Several rows stop early because only the beginning is compared. A
    // missing required key usually gives keyNotFound, a null or a too short array valueNotFound, a
    // wrong JSON type typeMismatch, and unusable content of the right type dataCorrupted. A colour
    // without alpha is an exception and counts as typeMismatch.
    const Case expected[] = {
        {"annotations-not-an-array", ErrorCode::typeMismatch, "annotations: Expected an array of annotations."},
        {"braced-uuid", ErrorCode::dataCorrupted, "annotations[0]: id: Attempted to decode UUID"},
        {"colour-without-alpha", ErrorCode::typeMismatch,
         "annotations[1]: style: color: Missing or invalid colour component \"alpha\""},
        {"crop-rect-of-strings", ErrorCode::typeMismatch, "cropRect: Expected numbers in a point array."},
        {"date-without-zone", ErrorCode::dataCorrupted,
         "annotations[0]: createdAt: Expected date string to be ISO8601-formatted."},
        {"expansion-without-fill", ErrorCode::keyNotFound, "canvasExpansion: fill: No value associated with key"},
        {"fractional-date", ErrorCode::dataCorrupted,
         "annotations[0]: createdAt: Expected date string to be ISO8601-formatted."},
        {"fractional-start-number", ErrorCode::dataCorrupted,
         "numberingOptions: startNumber: Expected a whole number within 64 bits."},
        {"item-without-created-at", ErrorCode::keyNotFound,
         "annotations[0]: createdAt: No value associated with key \"createdAt\""},
        {"kind-empty", ErrorCode::typeMismatch, "annotations[0]: kind: Invalid number of keys found, expected one."},
        {"kind-with-two-cases", ErrorCode::typeMismatch,
         "annotations[0]: kind: Invalid number of keys found, expected one."},
        {"kind-without-case", ErrorCode::typeMismatch,
         "annotations[0]: kind: Invalid number of keys found, expected one."},
        {"malformed-uuid", ErrorCode::dataCorrupted, "annotations[0]: id: Attempted to decode UUID"},
        {"not-an-object", ErrorCode::typeMismatch, "Expected AnnotationDocumentState object."},
        {"numbering-options-without-include-comments", ErrorCode::keyNotFound,
         "numberingOptions: includeComments: No value associated"},
        {"pin-comment-null", ErrorCode::valueNotFound,
         "annotations[0]: kind: numberedPin: comment: Null value for key \"comment\""},
        {"point-with-one-number", ErrorCode::valueNotFound,
         "annotations[0]: kind: numberedPin: position: Expected two numbers"},
        {"rect-with-one-member", ErrorCode::valueNotFound,
         "annotations[1]: kind: redact: rect: Expected an origin and a size"},
        {"start-number-beyond-64-bits", ErrorCode::dataCorrupted,
         "numberingOptions: startNumber: Expected a whole number within 64 bits."},
        {"style-filled-as-number", ErrorCode::typeMismatch, "annotations[0]: style: filled: Expected a Boolean."},
        {"truncated", ErrorCode::dataCorrupted, "The given data was not valid JSON"},
        {"unknown-badge-shape", ErrorCode::dataCorrupted,
         "numberingOptions: badgeShape: Cannot initialize from invalid value \"Circle\""},
        {"unknown-fill", ErrorCode::dataCorrupted,
         "canvasExpansion: fill: Cannot initialize from invalid value \"beige\""},
        {"unknown-redact-mode", ErrorCode::dataCorrupted,
         "annotations[1]: kind: redact: mode: Cannot initialize from invalid value \"smudge\""},
        {"unpadded-base64", ErrorCode::dataCorrupted,
         "annotations[2]: kind: imageOverlay: pngData: Encountered Data is not valid Base64."},
    };
    // The folder is listed only to compare the number of files with the number of rows, so a new
    // invalid fixture fails here until a row is added. The loop then opens the files by the names
    // in the table.
    const QStringList files =
        QDir(test::sourcePath("Tests/Core/Models/fixtures/invalid")).entryList({"*.json"}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), qsizetype(std::size(expected))) << "every invalid fixture needs its reason here";
    for (const auto& [name, code, message] : expected) {
        SCOPED_TRACE(name);
        const Expected<AnnotationDocumentState> state =
            AnnotationDocumentState::fromFileData(fixture(QStringLiteral("invalid/%1.json").arg(name)));
        // Stops before error() is read if the file was accepted after all.
        ASSERT_THAT(state, test::HasError(code));
        EXPECT_TRUE(state.error().message.startsWith(QString::fromUtf8(message)))
            << state.error().message.toStdString();
    }
}

// Numbering options can also be stored alone as one line of JSON. They pass through the same
// toJson and fromJson as in a document, so a partial object holding only a style is refused here
// too, unlike an annotation style, where missing members take their defaults.
TEST(DocumentFileFormatTest, SettingsFormsReadWithTheSameRules)
{
    const NumberingOptions options(NumberingStyle::lowercaseLetters, 7, PinBadgeShape::roundedSquare,
                                   PinBadgeSize::small, 50.0, false, true);
    const Expected<QByteArray> compact = JsonFormat::compact(options.toJson());
    ASSERT_THAT(compact, test::IsOk());
    EXPECT_FALSE(compact->contains('\n'));
    EXPECT_EQ(NumberingOptions::fromJson(QJsonDocument::fromJson(compact.value()).object()).value(), options);
    EXPECT_FALSE(NumberingOptions::fromJson(QJsonDocument::fromJson(R"({"style":"arabic"})").object()).hasValue());
}
