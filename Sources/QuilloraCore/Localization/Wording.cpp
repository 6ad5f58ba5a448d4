/*
 * Looks up the stored key and any arguments that are keys themselves on each call, so the result
 * follows the language active at that moment.
 */
#include "Localization/Wording.h"

namespace quillora {

Wording::Wording(L10nKey key, std::initializer_list<std::pair<QString, Argument>> arguments)
    : m_key(key)
    , m_arguments(arguments)
{
}

QString Wording::text() const
{
    if (!m_key)
        return {};
    L10nTable table;
    table.reserve(m_arguments.size());
    for (const auto& [name, value] : m_arguments)
        table.append({name, value.key ? L10n::t(*value.key) : value.text});
    return L10n::t(*m_key, table);
}

} // namespace quillora
