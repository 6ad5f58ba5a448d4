#pragma once

#include "Export/CopyMode.h"
#include "Export/ExportScaleMode.h"
#include "Export/LibraryRetentionPolicy.h"
#include "Localization/AppLanguagePreference.h"
#include "Models/ColorRGBA.h"
#include "Models/NumberingOptions.h"
#include "Platform/ExportImageFormat.h"
#include "Rendering/FooterTheme.h"
#include "Theme/AppThemeMode.h"

#include <QDir>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <optional>

// The reading rules of stored settings. The settings file hands back every value as text (or,
// for values written earlier in this process, as what was written); each rule turns that text
// into a value, or none when the text is no value of its kind, and a value into what is stored.
// A rule whose write gives none leaves the store as it was.
namespace quillora::AppSettingsRules {

// A number written in full, or none.
std::optional<double> parseNumber(const std::optional<QString>& text);
// A number that is exactly an integer in int range, or none: "7" and "7.0" count, "7.5" does not.
std::optional<int> parseExactInt(const std::optional<QString>& text);
// Any JSON value, not only objects and arrays, or none.
std::optional<QJsonValue> parseJson(const std::optional<QString>& text);
// The compact JSON text, or none for a value JSON cannot hold (a NaN, an infinity).
std::optional<QVariant> jsonText(const QJsonValue& json);

// "true" and "false", or the numbers 0 and 1.
struct Flag {
    static std::optional<bool> read(const std::optional<QString>& text);
    static QVariant write(bool value) { return value; }
};

// Any text, as written.
struct Text {
    static std::optional<QString> read(const std::optional<QString>& text) { return text; }
    static QVariant write(const QString& value) { return value; }
};

// A folder named by an absolute path, or empty for the default one: a relative path would be
// resolved against whatever folder the program was started from, so it is no value.
struct Folder {
    static std::optional<QString> read(const std::optional<QString>& text)
    {
        return text && (text->isEmpty() || QDir::isAbsolutePath(*text)) ? text : std::nullopt;
    }
    static QVariant write(const QString& value) { return value; }
};

// An enumeration stored under its case name.
template <HasNameTable E>
struct Raw {
    static std::optional<E> read(const std::optional<QString>& text)
    {
        return text ? fromRawValue<E>(*text) : std::nullopt;
    }
    static QVariant write(E value) { return rawValue(value); }
};

// A retention period stored as its number of days.
struct Days {
    static std::optional<LibraryRetentionPolicy> read(const std::optional<QString>& text);
    static QVariant write(LibraryRetentionPolicy value) { return rawValue(value); }
};

// A value of a type that reads and writes itself as JSON, stored as its compact text.
template <typename T>
struct Json {
    static std::optional<T> read(const std::optional<QString>& text)
    {
        const auto json = parseJson(text);
        if (!json)
            return std::nullopt;
        auto value = T::fromJson(*json);
        return value ? std::optional<T>(*value) : std::nullopt;
    }
    static std::optional<QVariant> write(const T& value) { return jsonText(value.toJson()); }
};

// The language preference: anything unreadable is the system's language.
struct Language {
    static std::optional<AppLanguagePreference> read(const std::optional<QString>& text)
    {
        return AppLanguagePreference::fromStorageValue(text);
    }
    static QVariant write(const AppLanguagePreference& value) { return value.storageValue(); }
};

// The steps of every setter: note whether the value changes, assign it, store it (with any side
// effect), and only then notify, and only of a real change. Written as !(==): a NaN scale is
// unequal to everything, so assigning it counts as a change.
template <typename Object, typename T, typename Store>
void assign(Object& object, T& member, const T& value, void (Object::*changed)(), Store&& store)
{
    const bool isChange = !(member == value);
    member = value;
    store();
    if (isChange)
        (object.*changed)();
}

} // namespace quillora::AppSettingsRules
