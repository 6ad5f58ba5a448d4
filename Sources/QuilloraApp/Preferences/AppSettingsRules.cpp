/*
 * Turns the text of a stored setting into a typed value, giving none for text that does not fit so
 * that the caller can choose a fallback. Flags and day counts build on the number parser, and
 * jsonText goes the other way, from a JSON value to text.
 */
#include "Preferences/AppSettingsRules.h"

#include "Support/JsonFormat.h"
#include "Support/Numeric.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace quillora::AppSettingsRules {

std::optional<double> parseNumber(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<int> parseExactInt(const std::optional<QString>& text)
{
    const auto number = parseNumber(text);
    // A NaN fails this test because it is unequal to itself; an infinity passes it and is left to
    // the range check below.
    if (!number || std::floor(*number) != *number)
        return std::nullopt;
    return Numeric::toIntChecked(*number);
}

std::optional<QJsonValue> parseJson(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Wrapped in an array so that any JSON value parses, not only objects and arrays.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + text->toUtf8() + "]", &error);
    // The text "1,2" parses once wrapped but gives two elements, and empty text gives none, so the
    // size must be checked too.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

std::optional<QVariant> jsonText(const QJsonValue& json)
{
    const auto bytes = JsonFormat::compact(json);
    return bytes ? std::optional<QVariant>(QString::fromUtf8(*bytes)) : std::nullopt;
}

std::optional<bool> Flag::read(const std::optional<QString>& text)
{
    if (text == QStringLiteral("true"))
        return true;
    if (text == QStringLiteral("false"))
        return false;
    const auto number = parseNumber(text);
    // "1.0" reads as true, while "2" and "yes" reach the final none.
    if (number == 0.0 || number == 1.0)
        return *number == 1.0;
    return std::nullopt;
}

std::optional<LibraryRetentionPolicy> Days::read(const std::optional<QString>& text)
{
    const auto days = parseExactInt(text);
    return days ? libraryRetentionPolicyFromRawValue(*days) : std::nullopt;
}

} // namespace quillora::AppSettingsRules
