#pragma once

#include <QImage>
#include <QRect>

#include <optional>

namespace quillora {

// Why the last grab gave no picture: a display that was not there, or a desktop that refused
// or failed to give one (a portal's answer), which the user is told as such. KWin refuses a
// program whose installed desktop entry does not declare its screenshot interface.
enum class ScreenGrabFailure { noPicture, refused, portalFailed, desktopEntryMissing };

// Still pictures of the desktop in device pixels.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    // The pixels of the rectangle (desktop device pixels), with the pointer drawn in when
    // asked; none when the server refuses.
    virtual std::optional<QImage> grab(const QRect& nativeRect, bool showsCursor) = 0;
    // Makes ready ahead of time what a first grab of the rectangle would make on the way (a shared
    // segment); nothing where grabbing would ask the user or show anything.
    virtual void prepare(const QRect& nativeRect) { static_cast<void>(nativeRect); }
    // Read after a grab that gave none.
    virtual ScreenGrabFailure lastFailure() const { return ScreenGrabFailure::noPicture; }
};

} // namespace quillora
