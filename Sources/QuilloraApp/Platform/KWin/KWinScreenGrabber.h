#pragma once

#include "Platform/KWin/KWinScreenShot.h"
#include "Platform/ScreenGrabber.h"

#include <optional>
#include <vector>

namespace quillora {

class DisplaySource;

// Screens through KWin's own screenshot interface: one picture of the whole desktop per
// event-loop turn, split per screen, so a snapshot of all screens asks KWin once. No dialog, no
// pointer.
class KWinScreenGrabber final : public ScreenGrabber {
public:
    explicit KWinScreenGrabber(const DisplaySource& displays, QDBusConnection bus = QDBusConnection::sessionBus());

    std::optional<QImage> grab(const QRect& nativeRect, bool showsCursor) override;
    ScreenGrabFailure lastFailure() const override;

    // The last failure, for the log.
    const std::optional<Error>& lastError() const { return m_lastError; }

private:
    const DisplaySource& m_displays;
    KWinScreenShot m_kwin;
    std::vector<QImage> m_pieces;
    bool m_clearQueued = false;
    std::optional<Error> m_lastError;
};

} // namespace quillora
