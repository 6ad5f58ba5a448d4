#pragma once

#include <QString>

#include <optional>

namespace quillora::PrivateTemporaryFolder {

// The per-user folder for temporary files, mode 0700: "$XDG_RUNTIME_DIR/quillora", else
// "Quillora/tmp" under $XDG_CACHE_HOME. Created on first use; refused (none) when the path exists but
// is not a directory of ours, such as a symbolic link planted by someone else.
std::optional<QString> path();

} // namespace quillora::PrivateTemporaryFolder
