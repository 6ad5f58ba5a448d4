#include "Export/ExportScaleMode.h"

#include "Localization/L10n.h"
#include "Support/Numeric.h"

namespace quillora {

QString rawValue(ExportScaleMode mode)
{
    return EnumNameTable::nameOf(ExportScaleModes::table, mode);
}

std::optional<ExportScaleMode> exportScaleModeFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(ExportScaleModes::table, text);
}

L10nKey l10nKey(ExportScaleMode mode)
{
    return EnumNameTable::keyOf(ExportScaleModes::table, mode);
}

QString displayName(ExportScaleMode mode)
{
    return L10n::t(l10nKey(mode));
}

QString shortLabel(ExportScaleMode mode)
{
    return QLatin1String(EnumNameTable::rowOf(ExportScaleModes::table, mode).shortLabel);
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
