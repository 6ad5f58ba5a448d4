#pragma once

#include "Platform/FileDialogs.h"

class QFileDialog;

namespace quillora {

// Modal QFileDialogs over the active window.
class QtFileDialogs final : public FileDialogs {
public:
    QStringList chooseFilesToOpen(const OpenRequest& request) override;
    std::optional<SaveChoice> chooseSaveLocation(const SaveRequest& request) override;

    // Set a dialog up for a request, apart from running it.
    static void prepareOpenDialog(QFileDialog& dialog, const OpenRequest& request);
    static void prepareSaveDialog(QFileDialog& dialog, const SaveRequest& request);
    // What an accepted save dialog set up for the request holds.
    static SaveChoice saveChoice(const QFileDialog& dialog, const SaveRequest& request);
};

} // namespace quillora
