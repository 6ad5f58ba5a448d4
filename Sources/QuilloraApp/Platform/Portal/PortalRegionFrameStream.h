#pragma once

#include "Capture/NewestFrameSlot.h"
#include "Platform/DisplayInfo.h"
#include "Platform/Portal/PipeWireRegionReader.h"
#include "Platform/RegionFrameStream.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quillora {

class PortalScreenCastSession;

// The region stream through the ScreenCast portal: prepare() opens the session (the consent,
// once thanks to the kept restore token), start() reads the region's monitor from PipeWire,
// stop() closes the session so the desktop's sharing indicator goes away.
class PortalRegionFrameStream final : public RegionFrameStream {
public:
    static constexpr std::chrono::milliseconds defaultFirstFrameTimeout{5000};
    using Displays = std::function<std::vector<DisplayInfo>()>;

    PortalRegionFrameStream(std::shared_ptr<PortalScreenCastSession> session, Displays displays);
    ~PortalRegionFrameStream() override;

    void prepare(std::function<void(Expected<void>)> ready) override;
    [[nodiscard]] Expected<void> start(const QRect& rootPixels) override;
    void stop() override;
    bool isRunning() const override;
    std::optional<Error> failure() const override;
    std::optional<QImage> takeFrame() override { return m_slot.take(); }

    void setFirstFrameTimeout(std::chrono::milliseconds timeout) { m_firstFrameTimeout = timeout; }

private:
    std::shared_ptr<PortalScreenCastSession> m_session;
    Displays m_displays;
    NewestFrameSlot m_slot;
    std::unique_ptr<PipeWireRegionReader> m_reader;
    std::chrono::milliseconds m_firstFrameTimeout = defaultFirstFrameTimeout;
    std::chrono::steady_clock::time_point m_startedAt{};
};

} // namespace quillora
