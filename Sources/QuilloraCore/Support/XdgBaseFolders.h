#pragma once

#include <QString>

namespace quillora::XdgBaseFolders {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config: a relative or empty value is
// invalid by the base-directory rule and must never be resolved against the working folder.
QString configHome();

} // namespace quillora::XdgBaseFolders
