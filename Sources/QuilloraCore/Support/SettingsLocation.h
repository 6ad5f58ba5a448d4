#pragma once

#include <QString>

namespace quillora::SettingsLocation {

// The user-defaults file: $XDG_CONFIG_HOME/Quillora/Quillora.conf (INI).
QString defaultFilePath();

// Key under which the language preference is stored; the localisation manager reads it at
// creation, the settings object writes it.
inline constexpr const char* appLanguageKey = "quillora.appLanguage";

} // namespace quillora::SettingsLocation
