#pragma once

namespace quillora {

// Whether a desktop tray can show our icon now: a StatusNotifier watcher on the session bus or
// an XEmbed tray owning the system-tray selection. Asked before the tray icon is made, because Qt
// picks its tray protocol once, at its first tray query.
class TrayHostProbe {
public:
    virtual ~TrayHostProbe() = default;
    virtual bool hostPresent() const = 0;
    // Whether that host is a StatusNotifier watcher: Qt then hands the menu to it over D-Bus.
    virtual bool statusNotifierHost() const = 0;

    // The real probe: the session's StatusNotifier watcher or system tray.
    static TrayHostProbe& system();
};

} // namespace quillora
