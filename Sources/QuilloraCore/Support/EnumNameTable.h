#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>

// Every enumeration has one table of rows in the order of its cases: the case (`value`), and
// usually its stored name (`name`) and catalogue key (`key`), with any further columns the
// enumeration needs. `allCases` and every lookup are derived from that table, so a case is added
// or renamed in one place, and lookups go by case, never by declaration order.
namespace quillora::EnumNameTable {

// The common row: case, stored name, catalogue key (an L10nKey; a parameter so that this
// header stays below the localisation).
template <typename E, typename Key>
struct Row {
    E value;
    const char* name;
    Key key;
};

// A row without a catalogue key, for cases shown under fixed names or not shown at all.
template <typename E>
struct NameRow {
    E value;
    const char* name;
};

template <typename R>
using CaseOf = std::remove_cv_t<decltype(R::value)>;

// The cases of the table, in its order.
template <typename R, std::size_t N>
constexpr std::array<CaseOf<R>, N> casesOf(const R (&rows)[N])
{
    std::array<CaseOf<R>, N> cases{};
    for (std::size_t i = 0; i < N; ++i)
        cases[i] = rows[i].value;
    return cases;
}

constexpr bool sameText(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// True when no case has two rows and no two rows share a name: checked where each table is made.
template <typename R, std::size_t N>
constexpr bool rowsAreDistinct(const R (&rows)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j) {
            if (rows[i].value == rows[j].value)
                return false;
            if constexpr (requires { rows[i].name; })
                if (sameText(rows[i].name, rows[j].name))
                    return false;
        }
    return true;
}

// The row of a case. Each case has one; the first row only answers for a value cast from outside
// the enumeration.
template <typename R, std::size_t N>
constexpr const R& rowOf(const R (&rows)[N], CaseOf<R> value)
{
    for (const R& row : rows)
        if (row.value == value)
            return row;
    return rows[0];
}

template <typename R, std::size_t N>
QString nameOf(const R (&rows)[N], CaseOf<R> value)
{
    return QLatin1String(rowOf(rows, value).name);
}

template <typename R, std::size_t N>
auto keyOf(const R (&rows)[N], CaseOf<R> value)
{
    return rowOf(rows, value).key;
}

// Exact, case-sensitive match of a stored name; anything else is none.
template <typename R, std::size_t N>
std::optional<CaseOf<R>> caseNamed(const R (&rows)[N], const QString& text)
{
    for (const R& row : rows)
        if (text == QLatin1String(row.name))
            return row.value;
    return std::nullopt;
}

} // namespace quillora::EnumNameTable

namespace quillora {

// An enumeration with a table names it here, right after the table, and has from the templates
// below its stored name and its reading (where the rows have names) and its catalogue key (where
// they have keys):
//   template <> struct NameTableOf<RedactMode> { static constexpr const auto& rows = RedactModes::table; };
template <typename E>
struct NameTableOf {
};

template <typename E>
concept HasNameTable = std::is_enum_v<E> && requires
{
    NameTableOf<E>::rows[0].name;
};

template <typename E>
concept HasKeyTable = std::is_enum_v<E> && requires
{
    NameTableOf<E>::rows[0].key;
};

// The case name: also the stored form and the id.
template <HasNameTable E>
QString rawValue(E value)
{
    return EnumNameTable::nameOf(NameTableOf<E>::rows, value);
}

// Exactly a case name, letter case included; anything else is none.
template <HasNameTable E>
std::optional<E> fromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(NameTableOf<E>::rows, text);
}

// The catalogue key of the case's name.
template <HasKeyTable E>
auto l10nKey(E value)
{
    return EnumNameTable::keyOf(NameTableOf<E>::rows, value);
}

} // namespace quillora
