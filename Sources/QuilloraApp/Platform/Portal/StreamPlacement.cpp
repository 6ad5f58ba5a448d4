/*
 * Converts a device-pixel rectangle to Qt's logical coordinates through the display under its
 * centre, then looks for the stream whose area holds that logical centre and makes the rectangle
 * relative to it.
 */
#include "Platform/Portal/StreamPlacement.h"

namespace quillora {

std::optional<StreamPlace> placeInStreams(const QList<PortalScreenCastSession::Stream>& streams,
                                          const std::vector<DisplayInfo>& displays, const QRect& native)
{
    if (native.isEmpty() || streams.isEmpty())
        return std::nullopt;
    const DisplayInfo* display = nullptr;
    for (const DisplayInfo& d : displays) {
        if (d.deviceFrame.contains(native.center())) {
            display = &d;
            break;
        }
    }
    if (display == nullptr)
        return std::nullopt;
    const double s = display->scaleFactor > 0 ? display->scaleFactor : 1.0;
    // At scale 2, with both frames starting at (1920, 0), a native rectangle at (2120, 100) sized
    // 400x200 becomes (2020, 50) sized 200x100.
    const QPointF topLeft =
        QPointF(display->qtFrame().topLeft()) + QPointF(native.topLeft() - display->deviceFrame.topLeft()) / s;
    const QRectF logical(topLeft, QSizeF(native.size()) / s);
    for (const PortalScreenCastSession::Stream& stream : streams) {
        if (!stream.position || !stream.size)
            continue;
        const QRectF area(QPointF(*stream.position), QSizeF(*stream.size));
        if (area.contains(logical.center()))
            return StreamPlace{stream.node, logical.translated(-area.topLeft()), area.size()};
    }
    // The display's own frame stands in for the missing position, and for the size too when the
    // stream gives none.
    if (streams.size() == 1 && !streams.front().position) {
        const QRectF area(display->qtFrame());
        return StreamPlace{streams.front().node, logical.translated(-area.topLeft()),
                           streams.front().size ? QSizeF(*streams.front().size) : area.size()};
    }
    return std::nullopt;
}

} // namespace quillora
