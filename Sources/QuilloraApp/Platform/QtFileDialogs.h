#pragma once

#include "Platform/FileDialogs.h"

namespace quillora {

// Modal QFileDialogs over the active window.
class QtFileDialogs final : public FileDialogs {
public:
    QStringList chooseFilesToOpen(const OpenRequest& request) override;
    std::optional<QString> chooseSaveLocation(const SaveRequest& request) override;
};

} // namespace quillora
