/*
 * Checks the JSON text and the value formats built on it: dates, UUIDs, Base64 and integers.
 * Writers must give one exact form, and readers accept only strictly formed text, returning an
 * empty optional for the rest. Several tests write a value and read it back, so that both
 * directions have to agree. Numbers that JSON cannot express are reported as an error.
 */
#include "Support/JsonFormat.h"

#include "Support/ExpectedMatchers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <limits>

#include <ostream>

using namespace quillora;

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

} // namespace

TEST(JsonFormat, WritesSortedKeysAndEscapesSlashes)
{
    // The keys are given out of order on purpose of the sorting check. The string holds a slash
    // and a backslash followed by a slash; written out, each slash gains a backslash and the
    // backslash is doubled, giving a\/b\\\/c.
    const QJsonObject object{{QStringLiteral("zeta"), 1},
                             {QStringLiteral("alpha"), QStringLiteral("a/b\\/c")},
                             {QStringLiteral("list"), QJsonArray{QStringLiteral("/"), 2.5}}};
    const auto compact = JsonFormat::compact(object);
    ASSERT_THAT(compact, test::IsOk());
    EXPECT_EQ(*compact, QByteArray(R"({"alpha":"a\/b\\\/c","list":["\/",2.5],"zeta":1})"));

    const auto pretty = JsonFormat::pretty(object);
    ASSERT_THAT(pretty, test::IsOk());
    EXPECT_TRUE(pretty->contains("\"alpha\": \"a\\/b\\\\\\/c\""));
    EXPECT_FALSE(pretty->contains("a/b"));
    EXPECT_GT(pretty->count('\n'), 3);
    // QJsonDocument's own indented output ends with a line break; this form must not.
    EXPECT_FALSE(pretty->endsWith('\n'));
    EXPECT_LT(pretty->indexOf("alpha"), pretty->indexOf("list"));
    // What is written reads back as the same value.
    EXPECT_EQ(QJsonDocument::fromJson(*pretty).object(), object);
    EXPECT_EQ(QJsonDocument::fromJson(*compact).object(), object);

    // A bare string or number is accepted at the top level too, not only objects and arrays.
    EXPECT_EQ(*JsonFormat::compact(QStringLiteral("x/y")), QByteArray(R"("x\/y")"));
    EXPECT_EQ(*JsonFormat::compact(3), QByteArray("3"));
}

TEST(JsonFormat, RefusesNonFiniteNumbersAnywhere)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The bad number also sits inside nested arrays and objects, so the check has to go down
    // through every level. QJsonDocument itself would write null in its place without a word.
    const QJsonValue cases[] = {
        QJsonValue(nan),
        QJsonValue(-inf),
        QJsonArray{1, QJsonArray{2, inf}},
        QJsonObject{{QStringLiteral("a"), QJsonObject{{QStringLiteral("b"), nan}}}},
    };
    for (const QJsonValue& value : cases) {
        EXPECT_THAT(JsonFormat::compact(value), test::HasError(ErrorCode::nonFiniteNumber));
        const auto pretty = JsonFormat::pretty(value);
        // Must be an ASSERT, because the next line reads the error, which exists only on failure.
        ASSERT_THAT(pretty, test::HasError(ErrorCode::nonFiniteNumber));
        EXPECT_FALSE(pretty.error().message.isEmpty());
    }
    // Large but still finite, so size alone is no reason to refuse.
    EXPECT_THAT(JsonFormat::compact(QJsonObject{{QStringLiteral("a"), 1e308}}), test::IsOk());
}

TEST(JsonFormat, DatesInWholeUtcSeconds)
{
    // The 999 milliseconds are cut off, not rounded up to the next second.
    EXPECT_EQ(JsonFormat::formatDate(utc(2024, 5, 1, 12, 30, 0, 999)), QStringLiteral("2024-05-01T12:30:00Z"));
    const QDateTime berlin(QDate(2024, 5, 1), QTime(14, 30, 5), QTimeZone(2 * 3600));
    EXPECT_EQ(JsonFormat::formatDate(berlin), QStringLiteral("2024-05-01T12:30:05Z"));
    EXPECT_EQ(JsonFormat::wholeSeconds(utc(2024, 5, 1, 12, 30, 0, 999)), utc(2024, 5, 1, 12, 30, 0));

    // What a date becomes after a write and a read is exactly its whole-second form.
    for (const QDateTime& date : {utc(2024, 2, 29, 23, 59, 59, 500), utc(1970, 1, 1, 0, 0, 0, 1),
                                  utc(1969, 12, 31, 23, 59, 58, 500), utc(1900, 3, 1, 0, 0, 0, 999)}) {
        // The date from 1969 lies 1.5 seconds before the epoch. Rounding toward zero gives second
        // 59, rounding down gives 58, so formatDate and wholeSeconds would part here if they
        // rounded differently.
        const auto read = JsonFormat::parseDate(JsonFormat::formatDate(date));
        ASSERT_TRUE(read.has_value()) << JsonFormat::formatDate(date).toStdString();
        EXPECT_EQ(*read, JsonFormat::wholeSeconds(date)) << JsonFormat::formatDate(date).toStdString();
    }
}

TEST(JsonFormat, ParsesOnlyStrictDates)
{
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    // Offsets are converted to UTC: 00:15 at -01:30 is 01:45. Fractions of a second are refused
    // even when they are zero, and so are a missing zone, an offset without a colon, lower-case
    // letters, and days or hours that do not exist, such as 29 February 2023.
    const Case cases[] = {
        {"2024-05-01T12:30:00Z", utc(2024, 5, 1, 12, 30, 0)},
        {"2024-05-01T14:30:00+02:00", utc(2024, 5, 1, 12, 30, 0)},
        {"2024-05-01T00:15:00-01:30", utc(2024, 5, 1, 1, 45, 0)},
        {"2024-02-29T00:00:00Z", utc(2024, 2, 29, 0, 0, 0)},
        {"2024-05-01T12:30:00.123Z", std::nullopt},
        {"2024-05-01T12:30:00.000Z", std::nullopt},
        {"2024-05-01T12:30:00", std::nullopt},
        {"2024-05-01 12:30:00Z", std::nullopt},
        {"2024-05-01t12:30:00z", std::nullopt},
        {"2024-05-01T12:30Z", std::nullopt},
        {"2024-5-01T12:30:00Z", std::nullopt},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-13-01T00:00:00Z", std::nullopt},
        {"2024-05-01T24:00:00Z", std::nullopt},
        {"2024-05-01T12:60:00Z", std::nullopt},
        {"2024-05-01T12:30:00+24:00", std::nullopt},
        {"2024-05-01T12:30:00+0200", std::nullopt},
        {" 2024-05-01T12:30:00Z", std::nullopt},
        {"2024-05-01T12:30:00Z ", std::nullopt},
        {"2024-05-01T12:30:00Z\n", std::nullopt},
        {"\u0662\u0660\u0662\u0664-05-01T12:30:00Z", std::nullopt}, // Arabic-Indic digits
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonFormat::parseDate(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(JsonFormat, UuidsInUpperCaseParsedStrictly)
{
    const QUuid uuid = QUuid::fromString(QStringLiteral("{6f1c1c2a-0b3e-4d5f-9a7b-1c2d3e4f5a6b}"));
    EXPECT_EQ(JsonFormat::formatUuid(uuid), QStringLiteral("6F1C1C2A-0B3E-4D5F-9A7B-1C2D3E4F5A6B"));

    struct Case {
        const char* text;
        bool valid;
    };
    // The all-zero UUID is valid, so a null QUuid cannot serve as the sign of failure; the
    // optional does that. A final line break gets its own rows because a "$" in a regular
    // expression would let it through.
    const Case cases[] = {
        {"6F1C1C2A-0B3E-4D5F-9A7B-1C2D3E4F5A6B", true},    {"6f1c1c2a-0b3e-4d5f-9a7b-1c2d3e4f5a6b", true},
        {"00000000-0000-0000-0000-000000000000", true},    {"{6F1C1C2A-0B3E-4D5F-9A7B-1C2D3E4F5A6B}", false},
        {"6F1C1C2A0B3E4D5F9A7B1C2D3E4F5A6B", false},       {"6F1C1C2A-0B3E-4D5F-9A7B-1C2D3E4F5A6", false},
        {"6F1C1C2A-0B3E-4D5F-9A7B-1C2D3E4F5A6BB", false},  {"6F1C1C2A-0B3E-4D5F-9A7B-1C2D3E4F5A6G", false},
        {" 6F1C1C2A-0B3E-4D5F-9A7B-1C2D3E4F5A6B", false},  {"6F1C1C2A-0B3E-4D5F-9A7B-1C2D3E4F5A6B\n", false},
        {"00000000-0000-0000-0000-000000000000\n", false}, {"", false},
    };
    for (const Case& c : cases) {
        const auto parsed = JsonFormat::parseUuid(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
        if (parsed && c.valid) {
            EXPECT_EQ(JsonFormat::formatUuid(*parsed), QString::fromUtf8(c.text).toUpper());
        }
    }
}

TEST(JsonFormat, Base64IsPaddedAndStrict)
{
    EXPECT_EQ(JsonFormat::encodeBase64("hi"), QStringLiteral("aGk="));
    // These two bytes need the last two characters of the alphabet, which shows that it is the
    // standard one with + and /, not the URL form with - and _.
    EXPECT_EQ(JsonFormat::encodeBase64(QByteArray("\xfb\xff", 2)), QStringLiteral("+/8="));

    struct Case {
        const char* text;
        std::optional<QByteArray> expected;
    };
    // The length must be a multiple of four, with padding only at the end. "aGk" plus a line break
    // has four characters, so counting alone would not catch it. Empty text is valid and gives
    // empty bytes, not a failure.
    const Case cases[] = {
        {"aGk=", QByteArray("hi")},  {"YQ==", QByteArray("a")},
        {"YWJj", QByteArray("abc")}, {"+/8=", QByteArray("\xfb\xff", 2)},
        {"", QByteArray()},          {"aGk", std::nullopt},
        {"YQ", std::nullopt},        {"YQ=", std::nullopt},
        {"Y===", std::nullopt},      {"====", std::nullopt},
        {"aG k=", std::nullopt},     {"aGk=\n", std::nullopt},
        {"aGk\n", std::nullopt},     {"YQ=\n", std::nullopt},
        {"-_8=", std::nullopt},      {"YQ==YQ==", std::nullopt},
        {"ab=c", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonFormat::decodeBase64(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(JsonFormat, ExactIntegers)
{
    // The largest and smallest int pass, and one above the largest does not. The range has to be
    // checked before converting, as casting a double outside it to int is undefined. Strings and
    // booleans are not turned into numbers.
    const std::pair<QJsonValue, std::optional<int>> cases[] = {
        {QJsonValue(3), 3},
        {QJsonValue(-7.0), -7},
        {QJsonValue(2147483647.0), 2147483647},
        {QJsonValue(-2147483648.0), std::numeric_limits<int>::min()},
        {QJsonValue(2147483648.0), std::nullopt},
        {QJsonValue(3.5), std::nullopt},
        {QJsonValue(1e20), std::nullopt},
        {QJsonValue(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {QJsonValue(QStringLiteral("3")), std::nullopt},
        {QJsonValue(true), std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(JsonFormat::exactInt(value), expected) << value.toVariant().toString().toStdString();
}
