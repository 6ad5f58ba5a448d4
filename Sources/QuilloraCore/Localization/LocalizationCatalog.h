#pragma once

#include "Localization/L10nKey.h"
#include "Localization/LocalizedEntry.h"

#include <QStringList>

namespace quillora::LocalizationCatalog {

// The seven texts of a key. The texts point at the compiled-in table: no copy is made.
LocalizedEntry entry(L10nKey key);
// One text without building an entry; the QString wraps the constant data.
QString text(L10nKey key, AppLanguage language);
QStringList supportedLanguageCodes();

} // namespace quillora::LocalizationCatalog
