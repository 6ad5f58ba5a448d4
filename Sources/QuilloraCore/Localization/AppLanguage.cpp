#include "Localization/AppLanguage.h"

namespace quillora {

QString rawValue(AppLanguage language)
{
    switch (language) {
    case AppLanguage::ru: return QStringLiteral("ru");
    case AppLanguage::en: return QStringLiteral("en");
    case AppLanguage::zh: return QStringLiteral("zh");
    case AppLanguage::es: return QStringLiteral("es");
    case AppLanguage::fr: return QStringLiteral("fr");
    case AppLanguage::pt: return QStringLiteral("pt");
    case AppLanguage::de: return QStringLiteral("de");
    }
    return QStringLiteral("en");
}

std::optional<AppLanguage> appLanguageFromRawValue(const QString& text)
{
    for (AppLanguage language : AppLanguages::allCases)
        if (rawValue(language) == text)
            return language;
    return std::nullopt;
}

QString shortCode(AppLanguage language)
{
    return rawValue(language).toUpper();
}

QString nativeName(AppLanguage language)
{
    switch (language) {
    case AppLanguage::ru: return QStringLiteral("Русский");
    case AppLanguage::en: return QStringLiteral("English");
    case AppLanguage::zh: return QStringLiteral("中文");
    case AppLanguage::es: return QStringLiteral("Español");
    case AppLanguage::fr: return QStringLiteral("Français");
    case AppLanguage::pt: return QStringLiteral("Português (Brasil)");
    case AppLanguage::de: return QStringLiteral("Deutsch");
    }
    return QString();
}

QString lprojCode(AppLanguage language)
{
    return language == AppLanguage::zh ? QStringLiteral("zh-Hans") : rawValue(language);
}

QLocale locale(AppLanguage language)
{
    return QLocale(lprojCode(language));
}

namespace AppLanguages {

AppLanguage resolveSystemLanguage(const QStringList& preferredLanguages)
{
    for (const QString& entry : preferredLanguages) {
        const QString converted = entry.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
        const QStringList pieces = converted.split(QLatin1Char('-'), Qt::SkipEmptyParts);
        const QString candidate = pieces.isEmpty() ? converted : pieces.first();
        if (auto language = appLanguageFromRawValue(candidate))
            return *language;
    }
    return AppLanguage::en;
}

namespace {
std::optional<QStringList>& preferredOverride()
{
    static std::optional<QStringList> languages;
    return languages;
}
} // namespace

QStringList systemPreferredLanguages()
{
    if (preferredOverride())
        return *preferredOverride();
    // Follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG, as desktop programs do.
    return QLocale::system().uiLanguages();
}

void setPreferredLanguagesOverride(const std::optional<QStringList>& languages)
{
    preferredOverride() = languages;
}

} // namespace AppLanguages
} // namespace quillora
