/*
 * Builds the entries of a language picker: the automatic choice first, then one fixed choice per
 * language.
 */
#include "Localization/LanguageChoice.h"

#include "Localization/L10n.h"

namespace quillora {

std::vector<LanguageChoice> LanguageChoice::all(AppLanguage systemLanguage)
{
    std::vector<LanguageChoice> choices;
    // Worded in the active language at the time of the call, so a list kept across a language
    // change shows the old label.
    choices.push_back({L10n::t(L10nKey::languageSystemAuto, {{QStringLiteral("language"), nativeName(systemLanguage)}}),
                       AppLanguagePreference::system()});
    for (const AppLanguage language : AppLanguages::allCases) {
        choices.push_back({nativeName(language) + QStringLiteral(" (") + shortCode(language) + u')',
                           AppLanguagePreference::specific(language)});
    }
    return choices;
}

} // namespace quillora
