/*
 * Checks that one constant table supplies an enumeration's cases in row order, its names and its
 * further columns, with the uniqueness of rows settled while compiling and the lookups tried at
 * run time.
 */
#include "Support/EnumNameTable.h"

#include <gtest/gtest.h>

using namespace quillora;

namespace {

enum class Fruit { apple, pear, plum };

struct FruitRow {
    Fruit value;
    const char* name;
    int seeds;
};

// Deliberately not in declaration order: the table, not the enumeration, decides.
constexpr FruitRow kFruits[] = {{Fruit::plum, "plum", 1}, {Fruit::apple, "apple", 5}, {Fruit::pear, "pear", 8}};
static_assert(EnumNameTable::rowsAreDistinct(kFruits));

// One table repeats a case, the other a name; either would leave a lookup in one direction with
// two answers.
constexpr FruitRow kSameCaseTwice[] = {{Fruit::plum, "plum", 1}, {Fruit::plum, "prune", 1}};
constexpr FruitRow kSameNameTwice[] = {{Fruit::plum, "plum", 1}, {Fruit::pear, "plum", 1}};
static_assert(!EnumNameTable::rowsAreDistinct(kSameCaseTwice));
static_assert(!EnumNameTable::rowsAreDistinct(kSameNameTwice));

} // namespace

TEST(EnumNameTable, CasesNamesAndColumnsComeFromTheOneTable)
{
    constexpr auto cases = EnumNameTable::casesOf(kFruits);
    EXPECT_EQ(cases, (std::array{Fruit::plum, Fruit::apple, Fruit::pear}));
    EXPECT_EQ(EnumNameTable::nameOf(kFruits, Fruit::pear), QStringLiteral("pear"));
    EXPECT_EQ(EnumNameTable::rowOf(kFruits, Fruit::apple).seeds, 5);
    EXPECT_EQ(EnumNameTable::caseNamed(kFruits, QStringLiteral("apple")), Fruit::apple);
    // Names match exactly: different case, a trailing space, empty or unknown text gives no case.
    for (const char* text : {"Apple", "apple ", "", "fig"})
        EXPECT_EQ(EnumNameTable::caseNamed(kFruits, QString::fromLatin1(text)), std::nullopt) << text;
}
