#pragma once

#include "Platform/Common/WholeDesktopGrabber.h"
#include "Platform/KWin/KWinScreenShot.h"

namespace quillora {

// Screens through KWin's own screenshot interface: no dialog, no pointer.
class KWinScreenGrabber final : public WholeDesktopGrabber {
public:
    explicit KWinScreenGrabber(const DisplaySource& displays, QDBusConnection bus = QDBusConnection::sessionBus());

    ScreenGrabFailure lastFailure() const override;

private:
    Expected<QImage> takeWholeDesktop() override;

    KWinScreenShot m_kwin;
};

} // namespace quillora
