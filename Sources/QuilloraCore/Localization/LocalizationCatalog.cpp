/*
 * Reads texts straight from the generated table, with the key as row and the language as column.
 */
#include "Localization/LocalizationCatalog.h"

namespace quillora::LocalizationCatalog {

QString text(L10nKey key, AppLanguage language)
{
    const std::size_t row = L10nKeys::indexOf(key);
    const std::size_t column = static_cast<std::size_t>(language);
    // Wraps the table's UTF-16 data without copying, so the table must outlive the strings; the
    // length comes from the parallel array.
    return QString::fromRawData(reinterpret_cast<const QChar*>(L10nCatalogData::texts[row][column]),
                                qsizetype(L10nCatalogData::textLengths[row][column]));
}

LocalizedEntry entry(L10nKey key)
{
    // Arguments are positional and must follow the constructor's order.
    return LocalizedEntry(text(key, AppLanguage::ru), text(key, AppLanguage::en), text(key, AppLanguage::zh),
                          text(key, AppLanguage::es), text(key, AppLanguage::fr), text(key, AppLanguage::pt),
                          text(key, AppLanguage::de));
}

QStringList supportedLanguageCodes()
{
    QStringList codes;
    for (AppLanguage language : AppLanguages::allCases)
        codes << rawValue(language);
    return codes;
}

} // namespace quillora::LocalizationCatalog
