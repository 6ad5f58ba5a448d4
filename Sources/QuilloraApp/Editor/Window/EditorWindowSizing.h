#pragma once

#include <QRect>
#include <QSize>

namespace quillora {

// The editor window's content sizes on a screen: the design's default and minimum, each shrunk
// to fit the screen's available area (logical pixels, panels left out) with room for the window
// manager's frame, so that a small or high-density screen shows the whole window and lets it
// shrink to what fits.
struct EditorWindowSizing {
    QSize initial;
    QSize minimum;

    // The room the window manager's title bar and borders take around the content.
    static constexpr QSize frameAllowance{16, 48};

    // `tiledHalves`: the compositor tiles windows (sway), and two side by side share the width,
    // so the minimum width is held to half of it.
    static EditorWindowSizing forAvailableArea(QSize available, QSize initialSize, QSize minimumSize,
                                               bool tiledHalves = false);
    // The frame's top-left (what a window's move() sets) that centres a window of that content
    // size on the area, never above or left of it.
    static QPoint centredFramePosition(const QRect& available, QSize content);
};

} // namespace quillora
