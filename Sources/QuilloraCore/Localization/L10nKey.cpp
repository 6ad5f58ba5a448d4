/*
 * Converts catalogue keys to their generated strings by using the enum value as an array index,
 * and back through a hash filled from the same table.
 */
#include "Localization/L10nKey.h"

#include <QHash>

namespace quillora {

QString rawValue(L10nKey key)
{
    return QString::fromLatin1(L10nCatalogData::rawValues[L10nKeys::indexOf(key)]);
}

QString caseName(L10nKey key)
{
    return QString::fromLatin1(L10nCatalogData::caseNames[L10nKeys::indexOf(key)]);
}

std::optional<L10nKey> l10nKeyFromRawValue(QStringView text)
{
    // Built once, on the first call; C++ guards this initialisation against concurrent callers,
    // and later calls only read.
    static const QHash<QString, L10nKey> byRawValue = [] {
        QHash<QString, L10nKey> table;
        for (std::size_t i = 0; i < L10nKeys::count; ++i)
            table.insert(QString::fromLatin1(L10nCatalogData::rawValues[i]), L10nKeys::at(i));
        return table;
    }();
    const auto it = byRawValue.constFind(text.toString());
    if (it == byRawValue.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace quillora
