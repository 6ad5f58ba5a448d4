/*
 * Converts a retention policy to its day count and back through one table. The JSON form builds on
 * the same two functions, so stored values and raw values cannot drift apart.
 */
#include "Export/LibraryRetentionPolicy.h"

#include "Localization/L10n.h"
#include "Support/JsonFormat.h"

namespace quillora {

int rawValue(LibraryRetentionPolicy policy)
{
    return EnumNameTable::rowOf(LibraryRetentionPolicies::table, policy).days;
}

std::optional<LibraryRetentionPolicy> libraryRetentionPolicyFromRawValue(int days)
{
    // 30 gives days30, 14 gives none; there is no rounding to the nearest policy.
    for (const LibraryRetentionPolicies::Row& row : LibraryRetentionPolicies::table)
        if (row.days == days)
            return row.value;
    return std::nullopt;
}

QJsonValue toJson(LibraryRetentionPolicy policy)
{
    return rawValue(policy);
}

Expected<LibraryRetentionPolicy> libraryRetentionPolicyFromJson(const QJsonValue& json)
{
    // A value that is not a whole number and a number without a row end in the same error.
    if (const std::optional<int> days = JsonFormat::exactInt(json))
        if (const std::optional<LibraryRetentionPolicy> policy = libraryRetentionPolicyFromRawValue(*days))
            return *policy;
    return Error(ErrorCode::typeMismatch, QStringLiteral("Unknown retention policy."));
}

} // namespace quillora
