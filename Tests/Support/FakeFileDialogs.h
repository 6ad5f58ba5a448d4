#pragma once

#include "Platform/FileDialogs.h"

#include <QList>

namespace quillora::test {

// Dialogs that answer what the test scripted and keep every request they were shown.
class FakeFileDialogs final : public FileDialogs {
public:
    QStringList chooseFilesToOpen(const OpenRequest& request) override
    {
        openRequests.append(request);
        return filesToOpen;
    }
    std::optional<QString> chooseSaveLocation(const SaveRequest& request) override
    {
        saveRequests.append(request);
        return saveLocation;
    }

    // The answers: no files and no location mean the user cancelled.
    QStringList filesToOpen;
    std::optional<QString> saveLocation;

    QList<OpenRequest> openRequests;
    QList<SaveRequest> saveRequests;
};

} // namespace quillora::test
