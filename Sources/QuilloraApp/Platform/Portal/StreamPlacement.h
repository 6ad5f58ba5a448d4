#pragma once

#include "Platform/DisplayInfo.h"
#include "Platform/Portal/PortalScreenCastSession.h"

#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace quillora {

// A rectangle of device pixels placed in the screen-cast stream of its monitor.
struct StreamPlace {
    quint32 node = 0;
    // In the stream's logical coordinates (its monitor's top-left is 0, 0).
    QRectF logical;
    QSizeF streamLogicalSize;
    friend bool operator==(const StreamPlace&, const StreamPlace&) = default;
};

// The stream whose monitor holds the rectangle's centre. A portal that gives no positions is
// understood only with one stream, which is then the monitor under the rectangle; none otherwise.
std::optional<StreamPlace> placeInStreams(const QList<PortalScreenCastSession::Stream>& streams,
                                          const std::vector<DisplayInfo>& displays, const QRect& native);

} // namespace quillora
