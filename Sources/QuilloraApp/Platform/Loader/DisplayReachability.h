#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillora::DisplayReachability {

// What decides where Qt will show the program: its -platform and -display arguments (arguments[0]
// is the program), QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
struct Environment {
    QStringList arguments;
    QString platform;
    QString x11Display;
    QString waylandDisplay;
    QString runtimeDirectory;

    static Environment current(const QStringList& arguments);
};

// Why the platform Qt would start on cannot reach a display (Qt aborts then), or none when it can:
// X11 when its display answers a connection, Wayland when its socket accepts one. Platforms
// without a display server (offscreen, minimal, vnc and the like) always can. Checked before any
// Qt application exists.
std::optional<QString> problem(const Environment& environment);

} // namespace quillora::DisplayReachability
