#pragma once

#include "Localization/AppLanguagePreference.h"

#include <QString>

#include <vector>

namespace quillora {

// One entry of a language picker or menu: its label and the preference it stands for.
struct LanguageChoice {
    QString label;
    AppLanguagePreference preference;

    // "System (Deutsch)" for the language the system resolves to, then each language as
    // "Deutsch (DE)" in catalogue order. Pickers put a divider after the first entry.
    static std::vector<LanguageChoice> all(AppLanguage systemLanguage);
};

} // namespace quillora
