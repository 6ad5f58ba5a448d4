#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quillora {

// The seven interface languages, in the order of every language menu and of the catalogue.
enum class AppLanguage { ru, en, zh, es, fr, pt, de };

namespace AppLanguages {
inline constexpr std::array<AppLanguage, 7> allCases = {
    AppLanguage::ru, AppLanguage::en, AppLanguage::zh, AppLanguage::es,
    AppLanguage::fr, AppLanguage::pt, AppLanguage::de};

// First supported language in the preferred list (region and script ignored), else English.
AppLanguage resolveSystemLanguage(const QStringList& preferredLanguages);
// The desktop's preferred UI languages, most preferred first.
QStringList systemPreferredLanguages();
// Replaces the desktop's list (tests pin it); none restores the desktop's own.
void setPreferredLanguagesOverride(const std::optional<QStringList>& languages);
} // namespace AppLanguages

QString rawValue(AppLanguage language);
// Exactly the seven lower-case codes; anything else (upper case, "zh-Hans", blanks) is none.
std::optional<AppLanguage> appLanguageFromRawValue(const QString& text);
QString shortCode(AppLanguage language);
QString nativeName(AppLanguage language);
QString lprojCode(AppLanguage language);
QLocale locale(AppLanguage language);

} // namespace quillora
