#pragma once

#include "Localization/AppLanguagePreference.h"

#include <QString>

namespace quillora::test {

// What the process saw while the localisation manager came to life. Every test of this
// program starts from the same state: the desktop's language list pinned to French ("fr-FR")
// and German stored as the user's choice, so the manager runs in German until a test changes it.
struct LocalizationStartupFacts {
    QString resolvedBeforeCreation;
    QString resolvedAfterCreation;
    AppLanguagePreference preference = AppLanguagePreference::system();
    AppLanguage activeLanguage = AppLanguage::en;
    int postsAtCreation = -1;
    int postsOnFirstApply = -1;
};

const LocalizationStartupFacts& localizationStartupFacts();

} // namespace quillora::test
