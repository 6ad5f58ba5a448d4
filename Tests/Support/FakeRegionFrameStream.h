#pragma once

#include "Capture/NewestFrameSlot.h"
#include "Platform/RegionFrameStream.h"

namespace quillora::test {

// A region stream the test feeds by hand; it keeps the real stream's newest-frame and
// generation rules, so a frame delivered before a stop is never taken after it.
class FakeRegionFrameStream final : public RegionFrameStream {
public:
    // Answered at once unless held; a held preparation waits in pendingPreparation.
    void prepare(std::function<void(Expected<void>)> ready) override
    {
        ++preparations;
        if (holdPreparation)
            pendingPreparation = std::move(ready);
        else
            ready({});
    }
    Expected<void> start(const QRect& rootPixels) override
    {
        stop();
        ++starts;
        rect = rootPixels;
        if (startError)
            return *startError;
        m_failure.reset();
        m_running = true;
        return {};
    }
    void stop() override
    {
        if (m_running)
            ++stops;
        m_running = false;
        m_failure.reset();
        m_slot.beginGeneration();
    }
    bool isRunning() const override { return m_running; }
    std::optional<Error> failure() const override { return m_failure; }
    std::optional<QImage> takeFrame() override { return m_slot.take(); }

    // A grabbed frame arriving; ignored unless running.
    void deliver(const QImage& frame)
    {
        if (m_running)
            (void)m_slot.offer(frame, m_slot.generation());
    }
    // The stream ending by itself, as after a refused grab.
    void failWith(const Error& error)
    {
        m_running = false;
        m_failure = error;
    }

    std::optional<Error> startError;
    bool holdPreparation = false;
    std::function<void(Expected<void>)> pendingPreparation;
    int preparations = 0;
    QRect rect;
    int starts = 0;
    int stops = 0;

private:
    NewestFrameSlot m_slot;
    bool m_running = false;
    std::optional<Error> m_failure;
};

} // namespace quillora::test
