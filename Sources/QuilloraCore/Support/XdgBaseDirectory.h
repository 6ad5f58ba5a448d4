#pragma once

#include <QString>

namespace quillora::XdgBaseDirectory {

// The user's base folders of the XDG base-directory rule. A variable that is empty or holds a
// relative path is invalid and ignored, never resolved against the working folder: the default
// under the home folder takes its place.

// $XDG_DATA_HOME, else ~/.local/share.
QString dataHome();
// $XDG_CONFIG_HOME, else ~/.config.
QString configHome();
// $XDG_CACHE_HOME, else ~/.cache.
QString cacheHome();

// The variable's value when it is an absolute path, else the home folder joined with
// homeRelativeDefault.
QString resolve(const char* variable, const QString& homeRelativeDefault);

} // namespace quillora::XdgBaseDirectory
