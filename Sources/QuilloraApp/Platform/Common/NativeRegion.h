#pragma once

#include "Platform/DisplayInfo.h"

#include <QRect>

#include <optional>
#include <vector>

namespace quillora {

// A rectangle of device pixels (as the capture code hands them to a grabber) placed on the screen
// that holds its centre.
struct NativeRegion {
    std::size_t display = 0;
    // The same pixels in Qt's logical coordinates, which Wayland tools take.
    QRect logical;
    // The pixels within that screen's own picture (its top-left is 0, 0).
    QRect local;
    double scale = 1;
    friend bool operator==(const NativeRegion&, const NativeRegion&) = default;
};

// None when no screen holds the rectangle's centre.
std::optional<NativeRegion> locateNativeRegion(const std::vector<DisplayInfo>& displays, const QRect& native);

// The inverse: a logical rectangle (as Wayland tools report frames) in device pixels, through the
// screen that holds its centre; none off every screen.
std::optional<QRect> logicalToNative(const std::vector<DisplayInfo>& displays, const QRect& logical);

} // namespace quillora
