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
    std::optional<SaveChoice> chooseSaveLocation(const SaveRequest& request) override
    {
        saveRequests.append(request);
        if (!saveLocation)
            return std::nullopt;
        return SaveChoice{*saveLocation, saveFileType};
    }

    // The answers: no files and no location mean the user cancelled. The location is returned
    // as typed, with the file type at that index of the request selected.
    QStringList filesToOpen;
    std::optional<QString> saveLocation;
    qsizetype saveFileType = 0;

    QList<OpenRequest> openRequests;
    QList<SaveRequest> saveRequests;
};

} // namespace quillora::test
