#include "Editor/Session/TrayFilter.h"

#include "Localization/L10n.h"
#include "Models/EnumNameTable.h"

namespace quillora {

namespace {

constexpr std::pair<TrayFilter, const char*> kNames[] = {
    {TrayFilter::all, "all"},
    {TrayFilter::pinned, "pinned"},
    {TrayFilter::withPins, "withPins"},
};

} // namespace

QString rawValue(TrayFilter filter)
{
    return EnumNameTable::nameOf(kNames, filter);
}

std::optional<TrayFilter> trayFilterFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(kNames, text);
}

L10nKey l10nKey(TrayFilter filter)
{
    switch (filter) {
    case TrayFilter::all: return L10nKey::trayFilterAll;
    case TrayFilter::pinned: return L10nKey::trayFilterPinned;
    case TrayFilter::withPins: return L10nKey::trayFilterWithPins;
    }
    return L10nKey::trayFilterAll;
}

QString displayName(TrayFilter filter)
{
    return L10n::t(l10nKey(filter));
}

} // namespace quillora
