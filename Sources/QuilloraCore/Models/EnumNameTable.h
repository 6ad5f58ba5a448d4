#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace quillora::EnumNameTable {

// Looks a case up in a table of (case, name) rows, so names never depend on declaration order.
template <typename E, std::size_t N>
QString nameOf(const std::pair<E, const char*> (&rows)[N], E value)
{
    for (const auto& [candidate, name] : rows)
        if (candidate == value)
            return QLatin1String(name);
    return {};
}

// Exact, case-sensitive match of a name; anything else is none.
template <typename E, std::size_t N>
std::optional<E> caseNamed(const std::pair<E, const char*> (&rows)[N], const QString& text)
{
    for (const auto& [candidate, name] : rows)
        if (text == QLatin1String(name))
            return candidate;
    return std::nullopt;
}

} // namespace quillora::EnumNameTable
