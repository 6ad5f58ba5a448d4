#pragma once

#include "Localization/L10n.h"
#include "Support/EnumNameTable.h"
#include "Support/Expected.h"

#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>

// Qt's "forever" loop macro would swallow the case name below; nothing here uses the macro.
#undef forever

namespace quillora {

// How long unpinned captures are kept; the raw value is the day count pruning takes, and forever's
// 0 prunes nothing.
enum class LibraryRetentionPolicy { days7, days30, days90, forever };

namespace LibraryRetentionPolicies {
struct Row {
    LibraryRetentionPolicy value;
    int days;
    L10nKey key;
};
inline constexpr Row table[] = {
    {LibraryRetentionPolicy::days7, 7, L10nKey::retentionDays7},
    {LibraryRetentionPolicy::days30, 30, L10nKey::retentionDays30},
    {LibraryRetentionPolicy::days90, 90, L10nKey::retentionDays90},
    {LibraryRetentionPolicy::forever, 0, L10nKey::retentionForever},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace LibraryRetentionPolicies

template <>
struct NameTableOf<LibraryRetentionPolicy> {
    static constexpr const auto& rows = LibraryRetentionPolicies::table;
};

// The day count (7, 30, 90, or 0 for forever): also the stored form and the id.
int rawValue(LibraryRetentionPolicy policy);
// Exactly 0, 7, 30 or 90; any other number is none.
std::optional<LibraryRetentionPolicy> libraryRetentionPolicyFromRawValue(int days);

// JSON form: the day count as a number; an unknown or fractional number does not read.
QJsonValue toJson(LibraryRetentionPolicy policy);
Expected<LibraryRetentionPolicy> libraryRetentionPolicyFromJson(const QJsonValue& json);

} // namespace quillora
