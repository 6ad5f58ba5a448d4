#pragma once

#include "Support/Rect.h"

#include <QRect>

#include <cstdint>

namespace quillora {

// One screen as the capture code sees it.
struct DisplayInfo {
    std::uint32_t displayID = 0;
    // Global logical pixels, as QScreen::geometry gives them.
    Rect frame;
    // The frame less panels and docks the desktop reserves, same coordinates.
    Rect visibleFrame;
    // Device pixels of the screen on the desktop (all screens side by side).
    QRect nativeGeometry;
    double scaleFactor = 1;

    // The frame in Qt's integer form, as QScreen::geometry gave it.
    QRect logicalGeometry() const { return frame.toQt().toRect(); }
};

} // namespace quillora
