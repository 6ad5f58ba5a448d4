#pragma once

#include "Capture/NewestFrameSlot.h"
#include "Platform/RegionFrameStream.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quillora {

class X11RegionGrabber;

// The region stream on X11: a thread with its own connection and shared-memory segment grabs
// the rectangle every 50 ms into the newest-frame slot. A refused grab ends the stream with a
// failure the session reads.
class X11RegionFrameStream final : public RegionFrameStream {
public:
    X11RegionFrameStream() = default;
    ~X11RegionFrameStream() override;

    [[nodiscard]] Expected<void> start(const QRect& rootPixels) override;
    void stop() override;
    bool isRunning() const override { return m_running.load(); }
    std::optional<Error> failure() const override;
    std::optional<QImage> takeFrame() override { return m_slot.take(); }

private:
    void run(std::unique_ptr<X11RegionGrabber> grabber, NewestFrameSlot::Generation generation);

    NewestFrameSlot m_slot;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    std::optional<Error> m_failure;
};

} // namespace quillora
