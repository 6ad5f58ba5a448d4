#include "Export/ExportScaleMode.h"

#include "Localization/L10n.h"
#include "Models/EnumNameTable.h"
#include "Support/Numeric.h"

namespace quillora {

namespace {

constexpr std::pair<ExportScaleMode, const char*> kNames[] = {
    {ExportScaleMode::retina2x, "retina2x"},
    {ExportScaleMode::compact1x, "compact1x"},
};

constexpr std::pair<ExportScaleMode, const char*> kShortLabels[] = {
    {ExportScaleMode::retina2x, "2x"},
    {ExportScaleMode::compact1x, "1x"},
};

} // namespace

QString rawValue(ExportScaleMode mode)
{
    return EnumNameTable::nameOf(kNames, mode);
}

std::optional<ExportScaleMode> exportScaleModeFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(kNames, text);
}

L10nKey l10nKey(ExportScaleMode mode)
{
    switch (mode) {
    case ExportScaleMode::retina2x: return L10nKey::exportScaleRetina2x;
    case ExportScaleMode::compact1x: return L10nKey::exportScaleCompact1x;
    }
    return L10nKey::exportScaleRetina2x;
}

QString displayName(ExportScaleMode mode)
{
    return L10n::t(l10nKey(mode));
}

QString shortLabel(ExportScaleMode mode)
{
    return EnumNameTable::nameOf(kShortLabels, mode);
}

double resolvedOutputScale(ExportScaleMode mode, double captureScale)
{
    switch (mode) {
    case ExportScaleMode::retina2x: return Numeric::effectiveScale(captureScale);
    case ExportScaleMode::compact1x: return 1.0;
    }
    return 1.0;
}

} // namespace quillora
