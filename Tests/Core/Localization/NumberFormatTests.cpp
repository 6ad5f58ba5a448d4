// Numbers, sizes and dates follow the interface language, not the desktop's locale.
#include "Localization/LocalizationManager.h"
#include "Localization/NumberFormat.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillora;

namespace {

// French sets the narrow no-break space U+202F before the percent sign, while German, Russian and
// Spanish use U+00A0. Both look like a plain space in source text and in failure output, so the
// expectations name them.
const QString nbsp = QStringLiteral("\u00a0");
const QString narrow = QStringLiteral("\u202f");

} // namespace

TEST(NumberFormat, PercentagesDecimalsAndFactorsPerLanguage)
{
    struct Case {
        AppLanguage language;
        QString percent;
        QString factor;
        QString decimal;
    };
    // Spacing and decimal separator vary independently: Portuguese writes a decimal comma like
    // German but sets no space before the percent sign.
    const Case cases[] = {
        {AppLanguage::en, QStringLiteral("100%"), QStringLiteral("1.5×"), QStringLiteral("1.25")},
        {AppLanguage::zh, QStringLiteral("100%"), QStringLiteral("1.5×"), QStringLiteral("1.25")},
        {AppLanguage::pt, QStringLiteral("100%"), QStringLiteral("1,5×"), QStringLiteral("1,25")},
        {AppLanguage::fr, QStringLiteral("100") + narrow + QStringLiteral("%"), QStringLiteral("1,5×"),
         QStringLiteral("1,25")},
        {AppLanguage::de, QStringLiteral("100") + nbsp + QStringLiteral("%"), QStringLiteral("1,5×"),
         QStringLiteral("1,25")},
        {AppLanguage::ru, QStringLiteral("100") + nbsp + QStringLiteral("%"), QStringLiteral("1,5×"),
         QStringLiteral("1,25")},
        {AppLanguage::es, QStringLiteral("100") + nbsp + QStringLiteral("%"), QStringLiteral("1,5×"),
         QStringLiteral("1,25")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.language).toStdString());
        EXPECT_EQ(NumberFormat::percent(100, c.language), c.percent);
        EXPECT_EQ(NumberFormat::factor(1.5, c.language), c.factor);
        // A whole factor drops its fraction, so 2 reads "2×" and not "2.0×" in each listed
        // language.
        EXPECT_EQ(NumberFormat::factor(2, c.language), QStringLiteral("2×"));
        EXPECT_EQ(NumberFormat::decimal(1.250, 2, c.language), c.decimal);
        // 0.35 × 100 is 34.999… in binary; it still reads 35.
        EXPECT_TRUE(NumberFormat::percent(0.35 * 100, c.language).startsWith(QStringLiteral("35")));
    }
}

TEST(NumberFormat, ByteCountsUseOnlyKilobytesMegabytesAndGigabytes)
{
    struct Case {
        std::uint64_t bytes;
        const char* english;
        const char* german;
    };
    // Units step by 1000, and the rounded value picks the unit: 999'499 reads 999 KB, but 999'500
    // would round to 1000 KB and so becomes 1 MB. In the same way 999'950'000 would round to
    // 1000.0 MB and becomes 1 GB. Any count from 1 to 499 shows 1 KB, so only zero reads as empty.
    // Megabytes keep up to one decimal and gigabytes two. The last row shows the count capped at
    // the signed 64-bit maximum, 9'223'372'036'854'775'807.
    const Case cases[] = {
        {0, "0 KB", "0 KB"},
        {1, "1 KB", "1 KB"},
        {499, "1 KB", "1 KB"},
        {1000, "1 KB", "1 KB"},
        {1499, "1 KB", "1 KB"},
        {1500, "2 KB", "2 KB"},
        {999'499, "999 KB", "999 KB"},
        {999'500, "1 MB", "1 MB"},
        {1'234'567, "1.2 MB", "1,2 MB"},
        {25'000'000, "25 MB", "25 MB"},
        {999'949'999, "999.9 MB", "999,9 MB"},
        {999'950'000, "1 GB", "1 GB"},
        {1'234'567'890, "1.23 GB", "1,23 GB"},
        {1'500'000'000'000, "1,500 GB", "1.500 GB"},
        {std::numeric_limits<std::uint64_t>::max(), "9,223,372,036.85 GB", "9.223.372.036,85 GB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberFormat::byteCount(c.bytes, AppLanguage::en), QString::fromUtf8(c.english)) << c.bytes;
        EXPECT_EQ(NumberFormat::byteCount(c.bytes, AppLanguage::de), QString::fromUtf8(c.german)) << c.bytes;
    }
    // The unit names are the language's own.
    EXPECT_EQ(NumberFormat::byteCount(27'000, AppLanguage::ru), QStringLiteral("27 КБ"));
    EXPECT_EQ(NumberFormat::byteCount(27'000, AppLanguage::fr), QStringLiteral("27 Ko"));
    EXPECT_EQ(NumberFormat::byteCount(1'234'567, AppLanguage::fr), QStringLiteral("1,2 Mo"));
    EXPECT_EQ(NumberFormat::byteCount(1'234'567, AppLanguage::ru), QStringLiteral("1,2 МБ"));
}

TEST(NumberFormat, WithoutALanguageTheActiveOneFormats)
{
    LocalizationManager& manager = LocalizationManager::shared();
    // The manager is shared by the whole process, so its preference is saved here and put back at
    // the end. The checks in between use EXPECT, because a failing ASSERT would return before the
    // restore and leave later tests in another language.
    const AppLanguagePreference before = manager.preference();
    // A new preference reaches the formatter at once; no event loop has to run between this call
    // and the checks.
    manager.applyPreference(AppLanguagePreference::specific(AppLanguage::fr));
    EXPECT_EQ(NumberFormat::byteCount(27'000), QStringLiteral("27 Ko"));
    EXPECT_EQ(NumberFormat::factor(1.5), QStringLiteral("1,5×"));
    manager.applyPreference(AppLanguagePreference::specific(AppLanguage::en));
    EXPECT_EQ(NumberFormat::byteCount(27'000), QStringLiteral("27 KB"));
    manager.applyPreference(before);
}

TEST(NumberFormat, DatesReadAsTheLanguageWritesThemWithSeconds)
{
    const QDateTime moment(QDate(2026, 12, 24), QTime(16, 55, 30));
    struct Case {
        AppLanguage language;
        const char* text;
    };
    // Part order and year length both depend on the language: English puts the month first with a
    // two-digit year, German keeps two digits, and Russian, French and Chinese write four. Only
    // the start of the text is compared, which leaves the layout of the time open.
    const Case cases[] = {
        {AppLanguage::en, "12/24/26"},   {AppLanguage::de, "24.12.26"},   {AppLanguage::ru, "24.12.2026"},
        {AppLanguage::fr, "24/12/2026"}, {AppLanguage::zh, "2026/12/24"},
    };
    for (const Case& c : cases) {
        const QString text = NumberFormat::dateTime(moment, c.language);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.text)));
        EXPECT_TRUE(text.contains(QStringLiteral(":30"))) << "the seconds tell captures of one minute apart";
    }
}
