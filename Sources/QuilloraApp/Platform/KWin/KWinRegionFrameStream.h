#pragma once

#include "Platform/Common/PacedRegionStream.h"

#include <QDBusConnection>

#include <memory>

namespace quillora {

class DisplaySource;

// The region stream on KWin: each frame is KWin's own picture of the region (ScreenShot2), the
// interface every other capture on KWin uses, which needs neither a PipeWire daemon nor KWin's
// screen cast (a session without them gave a panel with an empty preview and no frame). The
// portal's session, where remote control rides on it, is asked and closed with the stream.
class KWinRegionFrameStream final : public PacedRegionStream {
public:
    // session: the stream whose preparation asks the desktop's consent for remote control;
    // none when there is nothing to ask.
    KWinRegionFrameStream(const DisplaySource& displays, std::unique_ptr<RegionFrameStream> session,
                          QDBusConnection bus = QDBusConnection::sessionBus());
    ~KWinRegionFrameStream() override;

    void prepare(std::function<void(Expected<void>)> ready) override;
    [[nodiscard]] Expected<void> start(const QRect& rootPixels) override;
    void stop() override;

private:
    const DisplaySource& m_displays;
    std::unique_ptr<RegionFrameStream> m_session;
    QDBusConnection m_bus;
};

} // namespace quillora
