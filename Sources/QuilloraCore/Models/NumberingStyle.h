#pragma once

#include "Support/EnumNameTable.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace quillora {

// How pin labels are written: decimal digits, or bijective base-26 letters as spreadsheet columns.
enum class NumberingStyle { arabic, uppercaseLetters, lowercaseLetters };

namespace NumberingStyles {
struct Row {
    NumberingStyle value;
    const char* name;
    const char* sample;
};
inline constexpr Row table[] = {
    {NumberingStyle::arabic, "arabic", "1, 2, 3"},
    {NumberingStyle::uppercaseLetters, "uppercaseLetters", "A, B, C"},
    {NumberingStyle::lowercaseLetters, "lowercaseLetters", "a, b, c"},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace NumberingStyles

template <>
struct NameTableOf<NumberingStyle> {
    static constexpr const auto& rows = NumberingStyles::table;
};

// Sample labels ("1, 2, 3", "A, B, C", "a, b, c"), the same in every language.
QString displayName(NumberingStyle style);
// The label of a one-based ordinal (raised to 1 when below 1).
QString format(NumberingStyle style, std::int64_t ordinal);

} // namespace quillora
