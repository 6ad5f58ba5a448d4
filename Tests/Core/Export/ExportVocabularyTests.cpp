/*
 * Pins the names, keys, numbers and file names that the export settings are stored and shown with.
 * Most tests are tables: each case is turned into its raw value and back, and checked against the
 * literal text or number, so renaming or reordering a case fails here. The scale test runs each
 * mode over ordinary and broken capture scales. The file name tests feed templates and titles
 * through ExportFilenameFormatter with one fixed moment, then check replacement, clean-up and the
 * cut to the byte limit.
 */
#include "Export/CopyMode.h"
#include "Export/ExportFilenameFormatter.h"
#include "Export/ExportScaleMode.h"
#include "Export/LibraryRetentionPolicy.h"
#include "Localization/L10n.h"
#include "Platform/ExportImageFormat.h"

#include "Support/ExpectedMatchers.h"

#include <gtest/gtest.h>

#include <QJsonValue>

#include <cmath>
#include <limits>

using namespace quillora;

// The literals are in the order of CopyModes::allCases, so the loop checks the order of the cases
// as well as their names.
TEST(CopyModeTest, RawValuesAndKeysFollowTheCaseNames)
{
    const char* expected[] = {"bakedCard", "richPaste", "twoStepPaste", "imageOnly", "commentsOnly"};
    // An ASSERT, because the loop below indexes the five literals by position in allCases; a sixth
    // case would read past them.
    ASSERT_EQ(CopyModes::allCases.size(), 5u);
    for (std::size_t i = 0; i < CopyModes::allCases.size(); ++i) {
        const CopyMode mode = CopyModes::allCases[i];
        const QString name = QLatin1String(expected[i]);
        EXPECT_EQ(rawValue(mode), name);
        EXPECT_EQ(fromRawValue<CopyMode>(name), mode);
        // The three localization keys are built from the raw value: bakedCard gives
        // copyMode.bakedCard.name, .short and .subtitle.
        EXPECT_EQ(rawValue(l10nKey(mode)), QStringLiteral("copyMode.%1.name").arg(name));
        EXPECT_EQ(rawValue(shortLabelKey(mode)), QStringLiteral("copyMode.%1.short").arg(name));
        EXPECT_EQ(rawValue(subtitleKey(mode)), QStringLiteral("copyMode.%1.subtitle").arg(name));
        // Compared with a lookup of the same key rather than fixed words, so the test does not
        // depend on the wording or the language.
        EXPECT_EQ(displayName(mode), L10n::t(l10nKey(mode)));
        EXPECT_FALSE(subtitle(mode).isEmpty());
    }
    // Parsing is exact: a different capital, a leading space or a null string gives no mode
    // instead of a near match.
    EXPECT_FALSE(fromRawValue<CopyMode>(QStringLiteral("BakedCard")));
    EXPECT_FALSE(fromRawValue<CopyMode>(QStringLiteral(" richPaste")));
    EXPECT_FALSE(fromRawValue<CopyMode>(QString()));
}

// The raw value, display name, extension and MIME type are four separate strings. JPEG is the case
// that shows it: raw value jpeg, extension jpg.
TEST(ExportImageFormatTest, NamesExtensionsAndTypes)
{
    struct Row {
        ExportImageFormat format;
        const char* raw;
        const char* display;
        const char* extension;
        const char* mime;
    };
    const Row rows[] = {
        {ExportImageFormat::png, "png", "PNG", "png", "image/png"},
        {ExportImageFormat::jpeg, "jpeg", "JPEG", "jpg", "image/jpeg"},
        {ExportImageFormat::webp, "webp", "WebP", "webp", "image/webp"},
        {ExportImageFormat::heic, "heic", "HEIC", "heic", "image/heic"},
    };
    // Keeps the indexing of allCases below within its bounds, and fails when a format is added
    // without a row here.
    ASSERT_EQ(ExportImageFormats::allCases.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(ExportImageFormats::allCases[i], row.format);
        EXPECT_EQ(rawValue(row.format), QLatin1String(row.raw));
        EXPECT_EQ(displayName(row.format), QLatin1String(row.display));
        EXPECT_EQ(fileExtension(row.format), QLatin1String(row.extension));
        EXPECT_EQ(mimeType(row.format), QLatin1String(row.mime));
        EXPECT_EQ(fromRawValue<ExportImageFormat>(QLatin1String(row.raw)), row.format);
    }
    // Neither the extension nor the display name is accepted as a raw value.
    EXPECT_FALSE(fromRawValue<ExportImageFormat>(QStringLiteral("jpg")));
    EXPECT_FALSE(fromRawValue<ExportImageFormat>(QStringLiteral("PNG")));
}

TEST(ExportScaleModeTest, Labels)
{
    EXPECT_EQ(rawValue(ExportScaleMode::retina2x), QStringLiteral("retina2x"));
    EXPECT_EQ(rawValue(ExportScaleMode::compact1x), QStringLiteral("compact1x"));
    EXPECT_EQ(fromRawValue<ExportScaleMode>(QStringLiteral("compact1x")), ExportScaleMode::compact1x);
    // The short label 2x is for display and does not parse; the raw value retina2x does.
    EXPECT_FALSE(fromRawValue<ExportScaleMode>(QStringLiteral("2x")));
    EXPECT_EQ(shortLabel(ExportScaleMode::retina2x), QStringLiteral("2x"));
    EXPECT_EQ(shortLabel(ExportScaleMode::compact1x), QStringLiteral("1x"));
    EXPECT_EQ(rawValue(l10nKey(ExportScaleMode::retina2x)), QStringLiteral("exportScale.retina2x"));
    EXPECT_EQ(rawValue(l10nKey(ExportScaleMode::compact1x)), QStringLiteral("exportScale.compact1x"));
}

// Every mode against every kind of capture scale: save, copy and drag all take this one answer.
TEST(ExportScaleModeTest, OutputScaleOverModesAndCaptureScales)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // After four usable scales come those a broken source could give: below one, zero, negative,
    // NaN and both infinities.
    const double captureScales[] = {1, 1.5, 2, 3, 0.5, 0, -2, nan, inf, -inf};
    struct Row {
        ExportScaleMode mode;
        // Expected results pair with captureScales by position, so a new scale needs a new column
        // in both rows.
        double expected[std::size(captureScales)];
    };
    // retina2x keeps a finite scale of 1 or more as it is, so 1.5 stays 1.5 and 3 is not brought
    // down to 2; the rest become 1. compact1x gives 1 for each of them. No entry is NaN, so plain
    // equality works.
    const Row rows[] = {
        {ExportScaleMode::retina2x, {1, 1.5, 2, 3, 1, 1, 1, 1, 1, 1}},
        {ExportScaleMode::compact1x, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    // A mode added without a row here fails at once instead of going untested.
    ASSERT_EQ(std::size(rows), std::size(ExportScaleModes::allCases));
    for (const Row& row : rows)
        for (std::size_t i = 0; i < std::size(captureScales); ++i)
            EXPECT_EQ(outputScale(row.mode, captureScales[i]), row.expected[i])
                << rawValue(row.mode).toStdString() << " at " << captureScales[i];
}

// A policy is stored as its number of days, both as raw value and in JSON, and forever is stored
// as 0. Changing a number would change the meaning of settings already saved.
TEST(LibraryRetentionPolicyTest, DayCountsKeysAndJson)
{
    const std::pair<LibraryRetentionPolicy, int> rows[] = {
        {LibraryRetentionPolicy::days7, 7},
        {LibraryRetentionPolicy::days30, 30},
        {LibraryRetentionPolicy::days90, 90},
        {LibraryRetentionPolicy::forever, 0},
    };
    // The rows follow the order of allCases, which is checked along with the values.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [policy, days] = rows[i];
        EXPECT_EQ(LibraryRetentionPolicies::allCases[i], policy);
        EXPECT_EQ(rawValue(policy), days);
        EXPECT_EQ(libraryRetentionPolicyFromRawValue(days), policy);
        EXPECT_EQ(toJson(policy), QJsonValue(days));
        const auto decoded = libraryRetentionPolicyFromJson(QJsonValue(days));
        // Must stop the test on failure, since the next line dereferences the result.
        ASSERT_THAT(decoded, test::IsOk());
        EXPECT_EQ(*decoded, policy);
    }
    EXPECT_EQ(rawValue(l10nKey(LibraryRetentionPolicy::days30)), QStringLiteral("retention.days30"));
    EXPECT_EQ(rawValue(l10nKey(LibraryRetentionPolicy::forever)), QStringLiteral("retention.forever"));
    // Only the listed day counts are policies: 14 is not rounded to a neighbour, and -7 does not
    // lose its sign.
    EXPECT_FALSE(libraryRetentionPolicyFromRawValue(14));
    EXPECT_FALSE(libraryRetentionPolicyFromRawValue(-7));
    // Bad JSON is an error and not a silent default: an unlisted number, a fraction that must not
    // be cut down to 7, a number written as a string, and null.
    for (const QJsonValue& bad : {QJsonValue(14), QJsonValue(7.5), QJsonValue(QStringLiteral("7")), QJsonValue()})
        EXPECT_THAT(libraryRetentionPolicyFromJson(bad), test::HasError(ErrorCode::typeMismatch));
}

namespace {

// The single-digit month, day, minute and second show the zero padding, and 13 shows the 24-hour
// clock.
const QDateTime kMoment(QDate(2025, 1, 2), QTime(13, 4, 5));

} // namespace

// Covers how placeholders are replaced, how the result is cleaned and when the default name takes
// over.
TEST(ExportFilenameFormatterTest, TemplatesFromTheEdgeCaseList)
{
    struct Row {
        QString nameTemplate;
        QString title;
        QString expected;
    };
    // A blank template, or one whose result is blank, gives the default name. Separators become
    // dashes in the title and in the template alike, so {date}/{time} turns into
    // 2025-01-02-13-04-05. Placeholders are case-sensitive and unknown ones stay as text. A title
    // of {date} also stays as text: what a title brings in is not expanded again.
    const Row rows[] = {
        {QString(ExportFilenameFormatter::defaultTemplate), QStringLiteral("Any"),
         QStringLiteral("Quillora-2025-01-02-13-04-05")},
        {QString(), QStringLiteral("Any"), QStringLiteral("Quillora-2025-01-02-13-04-05")},
        {QStringLiteral("   \n\t "), QStringLiteral("Any"), QStringLiteral("Quillora-2025-01-02-13-04-05")},
        {QStringLiteral("{title}"), QStringLiteral("  a/b:c\\d  "), QStringLiteral("a-b-c-d")},
        {QStringLiteral("{title}"), QString(), QStringLiteral("Quillora-2025-01-02-13-04-05")},
        {QStringLiteral("{title}"), QStringLiteral(" \n "), QStringLiteral("Quillora-2025-01-02-13-04-05")},
        {QStringLiteral("{date}/{time}"), QString(), QStringLiteral("2025-01-02-13-04-05")},
        {QStringLiteral("Shot {DATE}"), QString(), QStringLiteral("Shot {DATE}")},
        {QStringLiteral("{title} {date}"), QStringLiteral("{date}"), QStringLiteral("{date} 2025-01-02")},
        {QStringLiteral("  {title}-{time}  "), QStringLiteral("Bug report"), QStringLiteral("Bug report-13-04-05")},
        {QStringLiteral("{other}"), QString(), QStringLiteral("{other}")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ExportFilenameFormatter::format(row.nameTemplate, row.title, kMoment), row.expected)
            << row.nameTemplate.toStdString() << " / " << row.title.toStdString();
}

// Slash, backslash and colon become dashes and the outer spaces go, so "  02/01 13:04\x  " becomes
// "02-01 13-04-x". Inner spaces and characters such as * ? | < > stay as they are.
TEST(ExportFilenameFormatterTest, SanitizeTouchesOnlySeparatorsAndEnds)
{
    EXPECT_EQ(ExportFilenameFormatter::sanitize(QStringLiteral("  02/01 13:04\\x  ")), QStringLiteral("02-01 13-04-x"));
    EXPECT_EQ(ExportFilenameFormatter::sanitize(QStringLiteral("a*b?c|<d>")), QStringLiteral("a*b?c|<d>"));
}

TEST(ExportFilenameFormatterTest, LongTitlesAreCutOnCharacterBoundaries)
{
    // Two- and four-byte characters, so a byte cut in the wrong place would split one.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xB7");
    // One, two and four bytes in UTF-8. The emoji is also two UTF-16 units in a QString, so a cut
    // by QString index could split it too.
    for (const QString& unit : {QStringLiteral("a"), QString::fromUtf8("\xC3\xA9"), emoji}) {
        // That makes 400, 800 or 1600 bytes, each well over the limit.
        const QString title = unit.repeated(400);
        // The title stands alone, between other fields, and twice, where both copies must fit into
        // the same limit.
        for (const QString& pattern :
             {QStringLiteral("{title}"), QStringLiteral("{date} {title} {time}"), QStringLiteral("{title}{title}")}) {
            const QString name = ExportFilenameFormatter::format(pattern, title, kMoment);
            const QByteArray utf8 = name.toUtf8();
            EXPECT_LE(utf8.size(), ExportFilenameFormatter::maximumNameBytes);
            // The cut must not waste space either. Stopping before a four-byte character can leave
            // up to three bytes unused, and the doubled title can lose that twice, so the name may
            // fall a little short of the limit but not by 8.
            EXPECT_GT(utf8.size(), ExportFilenameFormatter::maximumNameBytes - 8);
            // A split UTF-8 sequence would decode to a replacement character, and a split
            // surrogate pair would not survive the round trip or count as valid UTF-16.
            EXPECT_EQ(QString::fromUtf8(utf8), name);
            EXPECT_FALSE(name.contains(QChar::ReplacementCharacter));
            EXPECT_TRUE(name.isValidUtf16());
            // Many file systems allow 255 bytes for one name, and the extension is added after
            // formatting, so the limit has to leave room for its five bytes.
            EXPECT_LE((name + QStringLiteral(".heic")).toUtf8().size(), 255);
        }
    }
    // The date and time survive the cut: only the title is shortened.
    const QString name = ExportFilenameFormatter::format(QStringLiteral("{date} {title} {time}"),
                                                         QStringLiteral("x").repeated(300), kMoment);
    // Text on both sides of the title is whole, with the shortened title still between.
    EXPECT_TRUE(name.startsWith(QStringLiteral("2025-01-02 x")));
    EXPECT_TRUE(name.endsWith(QStringLiteral("x 13-04-05")));

    // With no title to shorten, the template's own text is cut. Each z is one byte and one UTF-16
    // unit, so size() can be compared with the byte limit directly.
    const QString longTemplate = QStringLiteral("z").repeated(300);
    EXPECT_EQ(ExportFilenameFormatter::format(longTemplate, QString(), kMoment).size(),
              ExportFilenameFormatter::maximumNameBytes);
}
