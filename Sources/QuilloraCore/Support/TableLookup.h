#pragma once

#include <cstddef>
#include <optional>

namespace quillora::TableLookup {

// The `to` column of the first row whose `from` column holds `value`, for tables that translate
// one code into another in both directions; where two rows hold the value the first one answers.
template <typename Row, std::size_t N, typename From, typename To>
std::optional<To> answer(const Row (&rows)[N], From Row::*from, const From& value, To Row::*to)
{
    for (const Row& row : rows)
        if (row.*from == value)
            return row.*to;
    return std::nullopt;
}

} // namespace quillora::TableLookup
