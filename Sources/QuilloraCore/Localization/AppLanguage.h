#pragma once

#include "Support/EnumNameTable.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quillora {

// The seven interface languages, in the order of every language menu and of the catalogue.
enum class AppLanguage { ru, en, zh, es, fr, pt, de };

namespace AppLanguages {
struct Row {
    AppLanguage value;
    const char* name;
    const char* nativeName; // UTF-8
};
inline constexpr Row table[] = {
    {AppLanguage::ru, "ru", "Русский"},  {AppLanguage::en, "en", "English"},
    {AppLanguage::zh, "zh", "中文"},     {AppLanguage::es, "es", "Español"},
    {AppLanguage::fr, "fr", "Français"}, {AppLanguage::pt, "pt", "Português (Brasil)"},
    {AppLanguage::de, "de", "Deutsch"},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);

// First supported language in the preferred list (region and script ignored), else English.
AppLanguage resolveSystemLanguage(const QStringList& preferredLanguages);
// The desktop's preferred UI languages, most preferred first.
QStringList systemPreferredLanguages();
// Replaces the desktop's list (tests pin it); none restores the desktop's own.
void setPreferredLanguagesOverride(const std::optional<QStringList>& languages);
} // namespace AppLanguages

template <>
struct NameTableOf<AppLanguage> {
    static constexpr const auto& rows = AppLanguages::table;
};

QString shortCode(AppLanguage language);
QString nativeName(AppLanguage language);
QString lprojCode(AppLanguage language);
QLocale locale(AppLanguage language);

} // namespace quillora
