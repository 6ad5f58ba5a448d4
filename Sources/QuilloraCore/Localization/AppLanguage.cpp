/*
 * Gives the interface languages their display and locale codes and picks one from a preference
 * list. systemPreferredLanguages returns the override when one is set, otherwise the list Qt
 * reports, and resolveSystemLanguage reduces such a list to a supported language. The override is
 * one value shared by the whole process.
 */
#include "Localization/AppLanguage.h"

namespace quillora {

QString shortCode(AppLanguage language)
{
    return rawValue(language).toUpper();
}

QString nativeName(AppLanguage language)
{
    return QString::fromUtf8(EnumNameTable::rowOf(AppLanguages::table, language).nativeName);
}

QString lprojCode(AppLanguage language)
{
    // Plain "zh" names no script; "zh-Hans" makes locale() ask for Simplified Chinese.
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
        // Both separators are accepted: "pt_BR" and "pt-BR" each give "pt". With {"ja-JP",
        // "de-DE"} the first entry matches nothing and German is chosen.
        const QString converted = entry.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
        const QStringList pieces = converted.split(QLatin1Char('-'), Qt::SkipEmptyParts);
        const QString candidate = pieces.isEmpty() ? converted : pieces.first();
        if (auto language = fromRawValue<AppLanguage>(candidate))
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
