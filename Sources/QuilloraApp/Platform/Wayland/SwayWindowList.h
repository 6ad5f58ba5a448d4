#pragma once

#include "Platform/WindowListSource.h"

#include <QString>

namespace quillora {

class DisplaySource;

// The windows sway shows, asked over its IPC socket (SWAYSOCK) with get_tree. Their pixels are
// cut from a screen grab: windows above one show, as on X11 without a compositor.
class SwayWindowList final : public WindowListSource {
public:
    // `ownPid` leaves this process's windows out: their numbers mean nothing to the exclusion
    // set of the capture road, which speaks X window ids.
    SwayWindowList(const DisplaySource& displays, QString socketPath, qint64 ownPid);

    std::vector<WindowRecord> windows() override;
    std::optional<QImage> windowPixels(std::uint32_t) override { return std::nullopt; }

private:
    const DisplaySource& m_displays;
    QString m_socketPath;
    qint64 m_ownPid;
};

} // namespace quillora
