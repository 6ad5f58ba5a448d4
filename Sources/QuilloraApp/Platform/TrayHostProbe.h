#pragma once

#include <QColor>

#include <optional>

namespace quillora {

// Whether a desktop tray can show our icon now: a StatusNotifier watcher on the session bus or
// an XEmbed tray owning the system-tray selection. Asked before the tray icon is made, because Qt
// picks its tray protocol once, at its first tray query. It also tells what the icon stands on,
// so that the icon reads on the panel whatever the program's own theme.
class TrayHostProbe {
public:
    virtual ~TrayHostProbe() = default;
    virtual bool hostPresent() const = 0;
    // A StatusNotifier host draws the icon and its menu itself (and recolours a symbolic icon):
    // Qt hands the menu to it over D-Bus.
    virtual bool statusNotifierHost() const { return false; }
    // The foreground colour an XEmbed tray asks its icons to use, when it says.
    virtual std::optional<QColor> trayForeground() const { return std::nullopt; }
    // The panel's colour along the edge of the docked icon's own window (which the tray places
    // inside its panel); none where the screen cannot be read there.
    virtual std::optional<QColor> panelColourAround(quintptr /*iconWindow*/) const { return std::nullopt; }
    // The colour of the desktop's panel (its largest dock window), where a StatusNotifier host
    // draws our icon; none where no panel can be read.
    virtual std::optional<QColor> panelColour() const { return std::nullopt; }
};

} // namespace quillora
