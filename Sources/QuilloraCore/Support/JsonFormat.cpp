#include "Support/JsonFormat.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace quillora::JsonFormat {

namespace {

QByteArray serialize(const QJsonValue& value, QJsonDocument::JsonFormat format)
{
    QJsonDocument document;
    if (value.isArray())
        document = QJsonDocument(value.toArray());
    else if (value.isObject())
        document = QJsonDocument(value.toObject());
    else {
        // A bare scalar: wrap it in an array and peel the brackets off again.
        QByteArray inner = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return inner.mid(1, inner.size() - 2).replace("/", "\\/");
    }
    QByteArray bytes = document.toJson(format);
    if (format == QJsonDocument::Indented && bytes.endsWith('\n'))
        bytes.chop(1);
    // "/" can only stand inside strings in JSON text, so escaping every one is safe.
    return bytes.replace("/", "\\/");
}

} // namespace

bool allNumbersFinite(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double: return std::isfinite(value.toDouble());
    case QJsonValue::Array:
        for (const QJsonValue& element : value.toArray())
            if (!allNumbersFinite(element))
                return false;
        return true;
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!allNumbersFinite(it.value()))
                return false;
        return true;
    }
    default: return true;
    }
}

Expected<QByteArray> pretty(const QJsonValue& value)
{
    if (!allNumbersFinite(value))
        return Errors::nonFiniteNumber();
    return serialize(value, QJsonDocument::Indented);
}

Expected<QByteArray> compact(const QJsonValue& value)
{
    if (!allNumbersFinite(value))
        return Errors::nonFiniteNumber();
    return serialize(value, QJsonDocument::Compact);
}

QString formatDate(const QDateTime& date)
{
    // What parseDate reads back: four-digit years. A date outside them is written as the nearest
    // one inside, an invalid one as the start of the epoch, never as text that fails the read.
    static const QDateTime first(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    static const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    QDateTime utc = date.isValid() ? date.toUTC() : QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    if (utc < first)
        utc = first;
    else if (utc > last)
        utc = last;
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

bool integersFitIn64Bits(QByteArrayView json, QByteArrayView key)
{
    constexpr QByteArrayView smallest = "9223372036854775808"; // the magnitude of -2^63
    bool inString = false;
    qsizetype stringStart = 0;
    // Where the scan stands against the key: after a string, after that string as a key.
    enum class Place { elsewhere, afterString, underKey } place = Place::elsewhere;
    QByteArrayView lastString;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                lastString = json.sliced(stringStart, i - stringStart);
                place = Place::afterString;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            stringStart = i + 1;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == ':') {
            place = place == Place::afterString && lastString == key ? Place::underKey : Place::elsewhere;
            continue;
        }
        const bool counts = key.isEmpty() || place == Place::underKey;
        place = Place::elsewhere;
        if (c != '-' && (c < '0' || c > '9'))
            continue;
        const bool negative = c == '-';
        const auto digitsFrom = [&json](qsizetype at) {
            while (at < json.size() && json[at] >= '0' && json[at] <= '9')
                ++at;
            return at;
        };
        const qsizetype first = negative ? i + 1 : i;
        qsizetype end = digitsFrom(first);
        QByteArrayView number = json.sliced(first, end - first);
        bool whole = true;
        if (end < json.size() && json[end] == '.') {
            whole = false;
            end = digitsFrom(end + 1);
        }
        if (end < json.size() && (json[end] == 'e' || json[end] == 'E')) {
            whole = false;
            if (end + 1 < json.size() && (json[end + 1] == '+' || json[end + 1] == '-'))
                ++end;
            end = digitsFrom(end + 1);
        }
        while (number.size() > 1 && number.front() == '0')
            number = number.sliced(1);
        if (counts && whole && number.size() >= smallest.size()) {
            const int order = number.size() > smallest.size() ? 1 : std::clamp(number.compare(smallest), -1, 1);
            if (order > 0 || (order == 0 && !negative))
                return false;
        }
        i = std::max(i, end - 1);
    }
    return true;
}

std::optional<QDateTime> parseDate(const QString& text)
{
    // The patterns here end in \z: $ would also match before a final line break.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(Z|([+-])(\\d{2}):(\\d{2}))\\z"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    if (m.captured(7) != QLatin1String("Z")) {
        const int hours = m.captured(9).toInt();
        const int minutes = m.captured(10).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (m.captured(8) == QLatin1String("-") ? -1 : 1);
    }
    const QDateTime local(day, time, QTimeZone(offsetSeconds));
    if (!local.isValid())
        return std::nullopt;
    return local.toUTC();
}

QDateTime wholeSeconds(const QDateTime& date)
{
    // Floor, as the written text does: toSecsSinceEpoch() truncates towards zero, which would
    // move a date before 1970 with a fraction one second later.
    const qint64 ms = date.toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(ms - ((ms % 1000) + 1000) % 1000, QTimeZone::utc());
}

QString formatUuid(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(text);
    if (uuid.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return uuid;
}

QString encodeBase64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QByteArray> decodeBase64(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9+/]*={0,2}\\z"));
    if (text.size() % 4 != 0 || !pattern.match(text).hasMatch())
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

std::optional<int> exactInt(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < double(std::numeric_limits<int>::min())
        || d > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(d);
}

} // namespace quillora::JsonFormat
