#pragma once

#include "Capture/NewestFrameSlot.h"
#include "Platform/RegionFrameStream.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quillora {

// A region stream that grabs on a thread of its own at most framesPerSecond times a second into
// the newest-frame slot; a refused grab ends it with a failure the session reads. The backends
// open their grabber in start() and hand it over as a grab function.
class PacedRegionStream : public RegionFrameStream {
public:
    ~PacedRegionStream() override;

    void stop() override;
    bool isRunning() const override { return m_running.load(); }
    std::optional<Error> failure() const override;
    std::optional<QImage> takeFrame() override { return m_slot.take(); }

protected:
    using Grab = std::function<Expected<QImage>()>;
    // Starts the thread over grab; grab, with the grabber it holds, is dropped on that thread
    // (a connection made there closes there).
    void launch(Grab grab);

private:
    void run(Grab grab, NewestFrameSlot::Generation generation);

    NewestFrameSlot m_slot;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    std::optional<Error> m_failure;
};

} // namespace quillora
