#pragma once

#include "Capture/NewestFrameSlot.h"
#include "Platform/QtDisplaySource.h"
#include "Platform/RegionFrameStream.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quillora {

class WaylandRegionGrabber;

// The region stream on a wlroots compositor: a thread with its own Wayland connection asks for a
// screencopy of the rectangle every 50 ms into the newest-frame slot. An output that goes away or
// a frame the compositor fails ends the stream with a failure the session reads.
class WaylandRegionFrameStream final : public RegionFrameStream {
public:
    WaylandRegionFrameStream() = default;
    ~WaylandRegionFrameStream() override;

    // rootPixels: device pixels as the screens give them; placed on its output through the
    // application's screens (main thread).
    [[nodiscard]] Expected<void> start(const QRect& rootPixels) override;
    void stop() override;
    bool isRunning() const override { return m_running.load(); }
    std::optional<Error> failure() const override;
    std::optional<QImage> takeFrame() override { return m_slot.take(); }

private:
    void run(std::unique_ptr<WaylandRegionGrabber> grabber, NewestFrameSlot::Generation generation);

    QtDisplaySource m_displays;
    NewestFrameSlot m_slot;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    std::optional<Error> m_failure;
};

} // namespace quillora
