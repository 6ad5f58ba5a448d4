#pragma once

#include "Models/ColorRGBA.h"
#include "Models/RedactMode.h"
#include "Support/Rect.h"

#include <QHashFunctions>
#include <QString>

namespace quillora {

// Key of a rendered blur or pixelate patch: the redaction's rectangle in whole points, its mode,
// strength in tenths and, for solid patches, the colour. A moved or resized redaction makes a
// new key rather than updating an entry.
struct RedactCacheKey {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    RedactMode mode = RedactMode::pixelate;
    int strengthTenths = 0;
    QString colorHex;

    RedactCacheKey(const Rect& rect, RedactMode mode, double strength, const ColorRGBA& color);

    friend bool operator==(const RedactCacheKey&, const RedactCacheKey&) = default;
};

size_t qHash(const RedactCacheKey& key, size_t seed = 0);

} // namespace quillora
