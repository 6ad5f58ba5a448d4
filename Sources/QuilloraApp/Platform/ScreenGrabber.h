#pragma once

#include <QImage>
#include <QRect>

#include <optional>

namespace quillora {

// Still pictures of the desktop in device pixels.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    // The pixels of the rectangle (desktop device pixels), with the pointer drawn in when
    // asked; none when the server refuses.
    virtual std::optional<QImage> grab(const QRect& nativeRect, bool showsCursor) = 0;
};

} // namespace quillora
