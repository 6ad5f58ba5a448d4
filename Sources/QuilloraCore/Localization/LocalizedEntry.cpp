/*
 * Stores one key's texts by position: the order here must match the numeric values of AppLanguage,
 * because value() uses them as array indexes.
 */
#include "Localization/LocalizedEntry.h"

namespace quillora {

LocalizedEntry::LocalizedEntry(QString ru, QString en, QString zh, QString es, QString fr, QString pt, QString de)
    : m_texts{std::move(ru), std::move(en), std::move(zh), std::move(es), std::move(fr), std::move(pt), std::move(de)}
{
}

QMap<AppLanguage, QString> LocalizedEntry::valuesByLanguage() const
{
    QMap<AppLanguage, QString> map;
    for (AppLanguage language : AppLanguages::allCases)
        map.insert(language, value(language));
    return map;
}

} // namespace quillora
