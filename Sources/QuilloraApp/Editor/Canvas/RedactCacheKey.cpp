/*
 * Reduces a redaction to rounded integers and an optional colour, so that nearly identical
 * redactions compare equal and hash alike.
 */
#include "Editor/Canvas/RedactCacheKey.h"

#include "Support/Numeric.h"

namespace quillora {

namespace {

int rounded(double v)
{
    return Numeric::toIntChecked(Numeric::roundHalfAwayFromZero(v)).value_or(0);
}

} // namespace

RedactCacheKey::RedactCacheKey(const Rect& rect, RedactMode mode_, double strength, const ColorRGBA& color)
    : mode(mode_)
{
    const Rect r = rect.standardized();
    x = rounded(r.origin.x);
    y = rounded(r.origin.y);
    w = rounded(r.size.width);
    h = rounded(r.size.height);
    strengthTenths = rounded(strength * 10);
    // The colour stays empty in the other modes, so two patches differing only in colour share a
    // key there.
    if (mode == RedactMode::solid)
        colorHex = color.hexString();
}

size_t qHash(const RedactCacheKey& k, size_t seed)
{
    return qHashMulti(seed, k.x, k.y, k.w, k.h, int(k.mode), k.strengthTenths, k.colorHex);
}

} // namespace quillora
