#pragma once

#include "Platform/TrayHostProbe.h"

namespace quillora {

class SystemTrayHostProbe final : public TrayHostProbe {
public:
    bool hostPresent() const override;
    bool statusNotifierHost() const override { return statusNotifierWatcherPresent(); }
    std::optional<QColor> trayForeground() const override;
    std::optional<QColor> panelColourAround(quintptr iconWindow) const override;

    static bool statusNotifierWatcherPresent();
    static bool xembedTrayPresent();
};

} // namespace quillora
