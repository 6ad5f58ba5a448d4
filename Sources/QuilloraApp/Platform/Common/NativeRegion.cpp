/*
 * Converts rectangles between device pixels and Qt's logical coordinates, one screen at a time.
 * The screen holding the centre decides origin and scale, even for a rectangle that crosses onto a
 * neighbour.
 */
#include "Platform/Common/NativeRegion.h"

#include <cmath>

namespace quillora {

std::optional<NativeRegion> locateNativeRegion(const std::vector<DisplayInfo>& displays, const QRect& native)
{
    if (native.isEmpty()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const DisplayInfo& d = displays[i];
        if (!d.deviceFrame.contains(native.center())) {
            continue;
        }
        const double s = d.scaleFactor > 0 ? d.scaleFactor : 1.0;
        // Made relative to the screen, then clipped to it, so a part reaching onto another screen
        // is dropped.
        const QRect local =
            native.translated(-d.deviceFrame.topLeft()).intersected(QRect(QPoint(0, 0), d.deviceFrame.size()));
        // Rounds outwards so the logical rectangle covers every pixel: at scale 1.5 with both
        // origins at 0, pixels 10 to 25 become 6 (from 6.67) to 17 (from 16.67), 11 wide.
        const int x = d.qtFrame().x() + int(std::floor(local.x() / s));
        const int y = d.qtFrame().y() + int(std::floor(local.y() / s));
        const int right = d.qtFrame().x() + int(std::ceil((local.x() + local.width()) / s));
        const int bottom = d.qtFrame().y() + int(std::ceil((local.y() + local.height()) / s));
        return NativeRegion{i, QRect(QPoint(x, y), QSize(right - x, bottom - y)), local, s};
    }
    return std::nullopt;
}

std::optional<QRect> logicalToNative(const std::vector<DisplayInfo>& displays, const QRect& logical)
{
    if (logical.isEmpty()) {
        return std::nullopt;
    }
    for (const DisplayInfo& d : displays) {
        if (!d.qtFrame().contains(logical.center())) {
            continue;
        }
        // A scale of zero or less counts as 1, as in locateNativeRegion. Unlike there, the result
        // is not clipped to the screen.
        const double s = d.scaleFactor > 0 ? d.scaleFactor : 1.0;
        const QPoint offset = logical.topLeft() - d.qtFrame().topLeft();
        return QRect(d.deviceFrame.topLeft()
                         + QPoint(int(std::lround(offset.x() * s)), int(std::lround(offset.y() * s))),
                     QSize(int(std::lround(logical.width() * s)), int(std::lround(logical.height() * s))));
    }
    return std::nullopt;
}

} // namespace quillora
