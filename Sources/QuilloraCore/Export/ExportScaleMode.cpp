/*
 * Gives an export scale mode its label and its factor: a capture at scale 2 exports at 2 with
 * retina2x and at 1 with compact1x.
 */
#include "Export/ExportScaleMode.h"

#include "Localization/L10n.h"
#include "Support/Numeric.h"

namespace quillora {

QString shortLabel(ExportScaleMode mode)
{
    return QLatin1String(EnumNameTable::rowOf(ExportScaleModes::table, mode).shortLabel);
}

double outputScale(ExportScaleMode mode, double captureScale)
{
    switch (mode) {
    case ExportScaleMode::retina2x: return Numeric::effectiveScale(captureScale);
    case ExportScaleMode::compact1x: return 1.0;
    }
    return 1.0;
}

} // namespace quillora
