#pragma once

#include "Localization/AppLanguage.h"
#include "Localization/L10nKey.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <initializer_list>
#include <optional>
#include <type_traits>

namespace quillora {

// A placeholder value: any text, or a number written in decimal digits.
struct L10nArgument {
    QString text;
    L10nArgument(const QString& value) : text(value) {}
    L10nArgument(const char* value) : text(QString::fromUtf8(value)) {}
    template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
    L10nArgument(T value) : text(QString::number(value))
    {
    }
};

using L10nTable = QList<QPair<QString, QString>>;

// Turns catalogue keys into texts and fills named placeholders in braces.
namespace L10n {

// Main thread: the key's text in the active language.
QString t(L10nKey key);
// Main thread, with (name, value) pairs; a later pair with the same name wins.
QString t(L10nKey key, std::initializer_list<std::pair<QString, L10nArgument>> arguments);
QString t(L10nKey key, const L10nTable& arguments);

// Any thread: the text in the given language, or in the cross-thread copy of the active one.
QString resolve(L10nKey key, std::optional<AppLanguage> language = std::nullopt);
QString resolve(L10nKey key, std::optional<AppLanguage> language, const L10nTable& arguments);

// Replaces every "{name}" of each entry; unmatched placeholders stay, extra entries are ignored.
QString interpolate(const QString& text, const L10nTable& arguments);
QSet<QString> extractPlaceholders(const QString& text);

} // namespace L10n

// The case's name in the active language (main thread), for an enumeration whose table has
// catalogue keys.
template <HasKeyTable E>
QString displayName(E value)
{
    return L10n::t(l10nKey(value));
}

} // namespace quillora
