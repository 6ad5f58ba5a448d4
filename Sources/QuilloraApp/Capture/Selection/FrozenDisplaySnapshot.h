#pragma once

#include "Support/Rect.h"

#include <QImage>

#include <cstdint>

namespace quillora {

// One whole screen as it looked when a selection began.
struct FrozenDisplaySnapshot {
    std::uint32_t displayID = 0;
    QImage image;
    double scaleFactor = 1;
    // Global logical pixels.
    Rect screenFrame;
};

} // namespace quillora
