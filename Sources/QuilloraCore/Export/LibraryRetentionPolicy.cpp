#include "Export/LibraryRetentionPolicy.h"

#include "Localization/L10n.h"
#include "Support/JsonFormat.h"

namespace quillora {

namespace {

struct PolicyRow {
    LibraryRetentionPolicy policy;
    int days;
    L10nKey key;
};

constexpr PolicyRow kRows[] = {
    {LibraryRetentionPolicy::days7, 7, L10nKey::retentionDays7},
    {LibraryRetentionPolicy::days30, 30, L10nKey::retentionDays30},
    {LibraryRetentionPolicy::days90, 90, L10nKey::retentionDays90},
    {LibraryRetentionPolicy::forever, 0, L10nKey::retentionForever},
};

const PolicyRow& rowOf(LibraryRetentionPolicy policy)
{
    for (const PolicyRow& row : kRows)
        if (row.policy == policy)
            return row;
    return kRows[3];
}

} // namespace

int rawValue(LibraryRetentionPolicy policy)
{
    return rowOf(policy).days;
}

std::optional<LibraryRetentionPolicy> libraryRetentionPolicyFromRawValue(int days)
{
    for (const PolicyRow& row : kRows)
        if (row.days == days)
            return row.policy;
    return std::nullopt;
}

L10nKey l10nKey(LibraryRetentionPolicy policy)
{
    return rowOf(policy).key;
}

QString displayName(LibraryRetentionPolicy policy)
{
    return L10n::t(l10nKey(policy));
}

QJsonValue toJson(LibraryRetentionPolicy policy)
{
    return rawValue(policy);
}

Expected<LibraryRetentionPolicy> libraryRetentionPolicyFromJson(const QJsonValue& json)
{
    if (const std::optional<int> days = JsonFormat::exactInt(json))
        if (const std::optional<LibraryRetentionPolicy> policy = libraryRetentionPolicyFromRawValue(*days))
            return *policy;
    return Error{QStringLiteral("Quillora.Decoding"), 1, QStringLiteral("Unknown retention policy.")};
}

} // namespace quillora
