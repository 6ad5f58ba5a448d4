#pragma once

#include "Platform/PacedRegionStream.h"
#include "Platform/QtDisplaySource.h"

namespace quillora {

// The region stream on a wlroots compositor: a thread with its own Wayland connection asks for a
// screencopy of the rectangle every 50 ms. An output that goes away or a frame the compositor
// fails ends the stream.
class WaylandRegionFrameStream final : public PacedRegionStream {
public:
    // rootPixels: device pixels as the screens give them; placed on its output through the
    // application's screens (main thread).
    [[nodiscard]] Expected<void> start(const QRect& rootPixels) override;

private:
    QtDisplaySource m_displays;
};

} // namespace quillora
