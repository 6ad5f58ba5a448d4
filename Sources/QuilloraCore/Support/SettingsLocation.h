#pragma once

#include <QString>

namespace quillora::SettingsLocation {

// The user-defaults file: $XDG_CONFIG_HOME/Quillora/Quillora.conf (INI).
QString defaultFilePath();

// Whether the settings may be read from and written to path: it is absent, a regular file, or a
// link to one (written through). Anything else (a FIFO, whose open would block; a device; a
// folder; a dangling link) is never opened for reading nor written. Decided without blocking.
bool isUsableFile(const QString& path);

// Key under which the language preference is stored; the localisation manager reads it at
// creation, the settings object writes it.
inline constexpr const char* appLanguageKey = "quillora.appLanguage";

} // namespace quillora::SettingsLocation
