#pragma once

#include "Platform/Common/PacedRegionStream.h"
#include "Platform/DisplaySource.h"

namespace quillora {

// The region stream on a wlroots compositor: a thread with its own Wayland connection asks for a
// screencopy of the rectangle every 50 ms. An output that goes away or a frame the compositor
// fails ends the stream.
class WaylandRegionFrameStream final : public PacedRegionStream {
public:
    explicit WaylandRegionFrameStream(const DisplaySource& displays) : m_displays(displays) {}

    // rootPixels: device pixels as the screens give them; placed on its output through the
    // session's screens (main thread).
    [[nodiscard]] Expected<void> start(const QRect& rootPixels) override;

private:
    const DisplaySource& m_displays;
};

} // namespace quillora
