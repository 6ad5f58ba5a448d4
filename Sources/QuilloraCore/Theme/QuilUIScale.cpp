/*
 * Keeps the interface scale in range, steps through its fixed values and applies it to sizes.
 * Every function clamps its scale first, so callers may pass a raw stored value.
 */
#include "Theme/QuilUIScale.h"

#include "Localization/NumberFormat.h"
#include "Support/Numeric.h"

#include <algorithm>
#include <cmath>

namespace quillora::QuilUIScale {

double clamp(double scale)
{
    // Tested first because Numeric::clamp would turn NaN into the minimum, not the default.
    if (!std::isfinite(scale))
        return defaultScale;
    return Numeric::clamp(scale, minScale, maxScale);
}

double nextStep(double scale)
{
    // From 0.99 the probe is 1.005, so 1.0 is passed over and 1.1 is returned.
    const double probe = clamp(scale) + stepTolerance;
    for (double step : steps)
        if (step > probe)
            return step;
    return maxScale;
}

double previousStep(double scale)
{
    const double probe = clamp(scale) - stepTolerance;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it < probe)
            return *it;
    return minScale;
}

double snappedFontSize(double baseSize, double scale)
{
    // Rounding the doubled size gives half pixels: 13 at 1.1 is 14.3, doubled 28.6, rounded 29, so
    // 14.5.
    return Numeric::roundHalfAwayFromZero(baseSize * clamp(scale) * 2) / 2;
}

double scaledDimension(double base, double scale, double minFactor, double maxFactor)
{
    const double factor = std::min(std::max(clamp(scale), minFactor), maxFactor);
    return Numeric::roundHalfAwayFromZero(base * factor);
}

QString percentageLabel(double scale)
{
    return NumberFormat::percent(Numeric::roundHalfAwayFromZero(clamp(scale) * 100));
}

} // namespace quillora::QuilUIScale
