/*
 * Fits the editor window's content sizes to a screen and centres the framed window on it, both
 * with the same frame allowance.
 */
#include "Editor/Window/EditorWindowSizing.h"

#include <algorithm>

namespace quillora {

EditorWindowSizing EditorWindowSizing::forAvailableArea(QSize available, QSize initialSize, QSize minimumSize,
                                                        bool tiledHalves)
{
    const QSize room(std::max(available.width() - frameAllowance.width(), 1),
                     std::max(available.height() - frameAllowance.height(), 1));
    EditorWindowSizing sizing;
    sizing.minimum = minimumSize.boundedTo(room);
    // On an area 1366 wide, half less 16 for the frame is 667, so a minimum width of 900 drops to
    // 667.
    if (tiledHalves)
        sizing.minimum.setWidth(
            std::min(sizing.minimum.width(), std::max(available.width() / 2 - frameAllowance.width(), 1)));
    // Raised last, so the initial size is never below the minimum.
    sizing.initial = initialSize.boundedTo(room).expandedTo(sizing.minimum);
    return sizing;
}

QPoint EditorWindowSizing::centredFramePosition(const QRect& available, QSize content)
{
    const QSize frame = content + frameAllowance;
    return available.topLeft()
           + QPoint(std::max((available.width() - frame.width()) / 2, 0),
                    std::max((available.height() - frame.height()) / 2, 0));
}

} // namespace quillora
