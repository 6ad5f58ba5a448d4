/*
 * Looks for a tray host over D-Bus and X11, through static checks that keep no state between
 * calls.
 */
#pragma once

#include "Platform/TrayHostProbe.h"

namespace quillora {

class SystemTrayHostProbe final : public TrayHostProbe {
public:
    bool hostPresent() const override;
    bool statusNotifierHost() const override { return statusNotifierWatcherPresent(); }

    static bool statusNotifierWatcherPresent();
    static bool xembedTrayPresent();
};

} // namespace quillora
