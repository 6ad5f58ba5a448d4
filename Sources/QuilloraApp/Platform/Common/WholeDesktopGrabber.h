#pragma once

#include "Platform/ScreenGrabber.h"
#include "Support/Expected.h"

#include <QObject>

#include <optional>
#include <vector>

namespace quillora {

class DisplaySource;

// Screens from a desktop that hands one picture of all of them at once (the Screenshot portal,
// KWin): one picture per event-loop turn, split per screen, so a snapshot of all screens asks the
// desktop once. Such desktops never show the pointer.
class WholeDesktopGrabber : public ScreenGrabber {
public:
    std::optional<QImage> grab(const QRect& nativeRect, bool showsCursor) final;

    // The last failure, for the log and the alert.
    const std::optional<Error>& lastError() const { return m_lastError; }

protected:
    explicit WholeDesktopGrabber(const DisplaySource& displays);

    // One picture of every screen, waited for without running the event loop.
    virtual Expected<QImage> takeWholeDesktop() = 0;

private:
    const DisplaySource& m_displays;
    // Clears the pieces once the turn that took them ends.
    QObject m_turn;
    std::vector<QImage> m_pieces;
    bool m_clearQueued = false;
    std::optional<Error> m_lastError;
};

} // namespace quillora
