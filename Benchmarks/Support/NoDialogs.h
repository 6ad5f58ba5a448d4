#pragma once

#include "Platform/FileDialogs.h"

namespace quillora::bench {

// File dialogs that the user always cancels, for measurements that must open no window of the desktop.
class NoDialogs final : public FileDialogs {
public:
    QStringList chooseFilesToOpen(const OpenRequest&) override { return {}; }
    std::optional<SaveChoice> chooseSaveLocation(const SaveRequest&) override { return std::nullopt; }
};

} // namespace quillora::bench
