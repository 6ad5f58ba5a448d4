#pragma once

#include "Platform/DisplayInfo.h"
#include "Support/Expected.h"
#include "Support/Rect.h"

#include <QPoint>
#include <QRect>
#include <QSizeF>

#include <optional>
#include <vector>

namespace quillora {

// Where a scrolling capture sits: the region clipped to the screen it overlaps most, the
// heads-up panel beside it (or over its top or bottom edge when nothing beside it has room), and
// both in root-window device pixels, the space the stream and the pointer speak.
class ScrollCaptureGeometry final {
public:
    // A region smaller than this cannot be stitched: too few rows to match.
    static bool largeEnough(const Rect& region);

    // region: global logical pixels. Fails with noDisplayFound when it overlaps no screen,
    // invalidSelection when too little of it is on one, noRoomForPanel when a panel of
    // panelSize over its edge would leave too few rows to stitch.
    static Expected<ScrollCaptureGeometry> place(const std::vector<DisplayInfo>& displays, const Rect& region,
                                                 QSizeF panelSize);

    // The clipped region, global logical pixels.
    const Rect& region() const { return m_region; }
    // The heads-up panel's frame, global logical pixels.
    const Rect& panel() const { return m_panel; }
    double scaleFactor() const { return m_scaleFactor; }
    QRect regionPixels() const { return m_regionPixels; }
    QRect panelPixels() const { return m_panelPixels; }
    QRect screenPixels() const { return m_screenPixels; }
    // The rows of the region the panel leaves free, root-window device pixels: the whole region
    // unless the panel covers its edge.
    QRect uncoveredPixels() const { return m_uncoveredPixels; }
    // The part of the region's frames to stitch, in the frames' own pixels; none while the
    // panel is outside the region.
    std::optional<QRect> framePart() const;

    bool inRegion(std::optional<QPoint> pointer) const { return pointer && m_regionPixels.contains(*pointer); }
    // Over the region or the panel: where the finishing keys belong to the capture.
    bool overCapture(std::optional<QPoint> pointer) const
    {
        return pointer && (m_regionPixels.contains(*pointer) || m_panelPixels.contains(*pointer));
    }

private:
    Rect m_region;
    Rect m_panel;
    double m_scaleFactor = 2.0;
    QRect m_regionPixels;
    QRect m_panelPixels;
    QRect m_screenPixels;
    QRect m_uncoveredPixels;
};

} // namespace quillora
