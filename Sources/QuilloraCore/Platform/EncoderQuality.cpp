/*
 * Tests for NaN before clamping, because NaN compares false with any bound; 0.875 becomes 87.5 and
 * then 88 percent.
 */
#include "Platform/EncoderQuality.h"

#include "Support/Numeric.h"

#include <cmath>

namespace quillora::EncoderQuality {

double normalized(double quality)
{
    return std::isnan(quality) ? 0.9 : Numeric::clamp(quality, 0, 1);
}

int percent(double quality)
{
    return int(Numeric::roundHalfAwayFromZero(normalized(quality) * 100));
}

} // namespace quillora::EncoderQuality
