#pragma once

#include <QByteArray>
#include <QString>

namespace quillora {

// Start at login through an XDG autostart entry, $XDG_CONFIG_HOME/autostart/quillora.desktop,
// whose command passes --autostart so that a login launch can be told from a manual one.
namespace LaunchAtLogin {

inline constexpr const char* autostartArgument = "--autostart";

QString entryPath();
// True when the entry exists, is not hidden and not switched off (X-GNOME-Autostart-enabled).
bool isEnabled();
// Writes or removes the entry for the given program; false when the file system refused.
bool setEnabled(bool enabled, const QString& programPath);

// One argument of an Exec line: quoted and escaped as desktop entries require.
QString quoteExecArgument(const QString& argument);
// The whole desktop entry that starts the program at login.
QByteArray desktopEntry(const QString& programPath);

} // namespace LaunchAtLogin
} // namespace quillora
