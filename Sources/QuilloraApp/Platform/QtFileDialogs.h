#pragma once

#include "Platform/FileDialogs.h"

class QFileDialog;

namespace quillora {

// Modal QFileDialogs over the active window.
class QtFileDialogs final : public FileDialogs {
public:
    QStringList chooseFilesToOpen(const OpenRequest& request) override;
    std::optional<QString> chooseSaveLocation(const SaveRequest& request) override;

    // Set a dialog up for a request, apart from running it.
    static void prepareOpenDialog(QFileDialog& dialog, const OpenRequest& request);
    static void prepareSaveDialog(QFileDialog& dialog, const SaveRequest& request);
};

} // namespace quillora
