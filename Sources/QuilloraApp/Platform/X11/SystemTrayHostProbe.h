#pragma once

#include "Platform/TrayHostProbe.h"

namespace quillora {

// The session's tray hosts: a StatusNotifier watcher on the session bus, or an XEmbed tray on
// the X server (none without an X connection).
class SystemTrayHostProbe final : public TrayHostProbe {
public:
    bool hostPresent() const override;
    bool statusNotifierHost() const override { return statusNotifierWatcherPresent(); }
    std::optional<QColor> trayForeground() const override;
    std::optional<QColor> panelColourAround(quintptr iconWindow) const override;
    std::optional<QColor> panelColour() const override;

    static bool statusNotifierWatcherPresent();
    static bool xembedTrayPresent();
};

} // namespace quillora
