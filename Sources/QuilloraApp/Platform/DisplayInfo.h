#pragma once

#include "Support/Rect.h"

#include <QRect>

#include <cstdint>

namespace quillora {

// One screen as the capture code sees it.
struct DisplayInfo {
    std::uint32_t displayID = 0;
    // The screen in global logical pixels, as QScreen::geometry gives them.
    Rect frame;
    // The frame less panels and docks the desktop reserves, same coordinates.
    Rect visibleFrame;
    // The same screen in device pixels of the desktop (all screens side by side).
    QRect deviceFrame;
    double scaleFactor = 1;

    // The logical frame in Qt's integer form, as QScreen::geometry gave it.
    QRect qtFrame() const { return frame.toQt().toRect(); }
};

} // namespace quillora
