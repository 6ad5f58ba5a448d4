#pragma once

#include <QImage>
#include <QRect>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace quillora {

// Where the screen source has no capture filter, our own panels are kept out of a grab by hiding
// them first.
class OwnWindowHider {
public:
    // Where a window stands (root device pixels) and what it paints there, at that size; the
    // face is null where painting it again would cost too much. `onlyRootBeneath`: once it is
    // hidden, nothing but the server paints its place, which is done once hide() returns.
    struct Frame {
        QRect rect;
        QImage face;
        bool onlyRootBeneath = false;
    };

    // How long a compositor gets to take hidden windows down and draw a frame without them where
    // the platform does not say where they stood (Wayland): a headless GNOME under load still
    // showed them in the portal's picture 60 ms after they were hidden.
    static constexpr std::chrono::milliseconds compositorTakeDown{250};

    virtual ~OwnWindowHider() = default;
    // Hides those listed windows of this process that are shown and meet the rectangle (root
    // device pixels), and waits until the server has done it; returns how many were hidden.
    virtual int hide(const std::set<std::uint32_t>& windowIDs, const QRect& nativeRect) = 0;
    // Where the windows that hide() would hide stand; none where the platform cannot say.
    virtual std::optional<std::vector<Frame>> framesOf(const std::set<std::uint32_t>& windowIDs,
                                                       const QRect& nativeRect) const = 0;
    // Shows again, without activating, what the last hide() hid.
    virtual void restore() = 0;
};

} // namespace quillora
