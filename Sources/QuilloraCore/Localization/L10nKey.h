#pragma once

#include "L10nCatalog.generated.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quillora {

// The dotted key of a case, such as "toast.copiedRich".
QString rawValue(L10nKey key);
// The case name, the lower-camel-case join of the key's parts.
QString caseName(L10nKey key);
// Whole-string, case-sensitive match against the keys; anything else is none.
std::optional<L10nKey> l10nKeyFromRawValue(QStringView text);

namespace L10nKeys {
inline constexpr std::size_t count = L10nCatalogData::keyCount;
inline L10nKey at(std::size_t index)
{
    return static_cast<L10nKey>(index);
}
inline std::size_t indexOf(L10nKey key)
{
    return static_cast<std::size_t>(key);
}
} // namespace L10nKeys

} // namespace quillora
