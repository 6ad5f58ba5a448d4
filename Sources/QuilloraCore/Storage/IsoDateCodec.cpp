/*
 * Converts between QDateTime and the twenty-character UTC text with integer arithmetic on day
 * counts. Writing splits the time into a day and a second of that day, turns the day into a civil
 * date and fills a fixed buffer; reading checks fixed positions and ranges, then runs the inverse.
 * Text of another length or ending, and dates that are invalid or outside the years 1 to 9999, go
 * to JsonFormat.
 */
#include "Storage/IsoDateCodec.h"

#include "Support/JsonFormat.h"

#include <cstdint>

namespace quillora::IsoDateCodec {

namespace {

constexpr std::int64_t secondsPerDay = 86400;

// Rounds down where C++ division rounds toward zero, so times before 1970 fall in the right day:
// floorDiv(-1, 86400) is -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Proleptic Gregorian civil date of a day count from 1970-01-01, as QDate counts them.
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day)
{
    // Moves the start of the count to 1 March of year 0, so that a leap day is the last day of its
    // year. Day 0 becomes 719468, which is era 4, year 369 of that era and day 306 of that year:
    // 1970-01-01.
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, so day 306 gives 10, which the next lines turn into January,
    // day 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    // January and February belong to the year that began the March before, the inverse of the
    // correction in civilFromDays().
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yoe = year - era * 400;
    const std::int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool isLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table; parse() tests the month's range earlier
// in the same condition.
int daysInMonth(std::int64_t year, int month)
{
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

// Fills from the last digit back, which pads with zeros: 7 with a count of 2 gives "07". The value
// must not be negative.
void appendDigits(char*& cursor, std::int64_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        cursor[i] = char('0' + value % 10);
        value /= 10;
    }
    cursor += count;
}

char16_t unitAt(QStringView text, qsizetype at)
{
    return text[at].unicode();
}

char16_t unitAt(QByteArrayView text, qsizetype at)
{
    // Goes through unsigned char so that a byte above 127 does not turn negative where char is
    // signed.
    return char16_t(static_cast<unsigned char>(text[at]));
}

// The number of `count` decimal digits at text[at], or -1.
template <typename Text>
int digitsAt(Text text, qsizetype at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = unitAt(text, at + i);
        // The -1 for a character that is no digit fails the range checks in parse(), so no
        // separate test is needed there.
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

QString toQString(QStringView text)
{
    return text.toString();
}

QString toQString(QByteArrayView text)
{
    return QString::fromLatin1(text.data(), text.size());
}

template <typename Text>
std::optional<QDateTime> parse(Text text)
{
    // The length is tested first, which keeps the fixed positions below within the text.
    if (text.size() != 20 || unitAt(text, 19) != u'Z')
        return JsonFormat::parseDate(toQString(text));
    if (unitAt(text, 4) != u'-' || unitAt(text, 7) != u'-' || unitAt(text, 10) != u'T' || unitAt(text, 13) != u':'
        || unitAt(text, 16) != u':')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    // QDate has no year 0.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 || hour > 23
        || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const std::int64_t seconds = daysFromCivil(year, month, day) * secondsPerDay + hour * 3600 + minute * 60 + second;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

void appendDate(QByteArray& out, const QDateTime& date)
{
    if (date.isValid()) {
        // Floored as well: one millisecond before 1970 is second -1, written as
        // 1969-12-31T23:59:59Z.
        const std::int64_t seconds = floorDiv(date.toMSecsSinceEpoch(), 1000);
        const std::int64_t days = floorDiv(seconds, secondsPerDay);
        const std::int64_t secondOfDay = seconds - days * secondsPerDay;
        std::int64_t year = 0;
        int month = 0;
        int day = 0;
        civilFromDays(days, year, month, day);
        // Qt writes other years with a sign or more digits; leave those to it.
        if (year >= 1 && year <= 9999) {
            // Exactly the length of the text, with no terminator, so the append takes the whole
            // buffer.
            char buffer[20];
            char* cursor = buffer;
            appendDigits(cursor, year, 4);
            *cursor++ = '-';
            appendDigits(cursor, month, 2);
            *cursor++ = '-';
            appendDigits(cursor, day, 2);
            *cursor++ = 'T';
            appendDigits(cursor, secondOfDay / 3600, 2);
            *cursor++ = ':';
            appendDigits(cursor, secondOfDay / 60 % 60, 2);
            *cursor++ = ':';
            appendDigits(cursor, secondOfDay % 60, 2);
            *cursor++ = 'Z';
            out.append(buffer, sizeof buffer);
            return;
        }
    }
    out.append(JsonFormat::formatDate(date).toUtf8());
}

std::optional<QDateTime> parseDate(QStringView text)
{
    return parse(text);
}

std::optional<QDateTime> parseDate(QByteArrayView ascii)
{
    return parse(ascii);
}

} // namespace quillora::IsoDateCodec
