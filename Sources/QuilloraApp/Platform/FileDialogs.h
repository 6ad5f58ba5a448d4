#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillora {

// The open and save dialogs as the editor sees them. The program's backend is QtFileDialogs
// (modal QFileDialogs), reached through system(); tests script their own answers.
class FileDialogs {
public:
    struct OpenRequest {
        QString title;
        // The file types on offer, as MIME types, in order.
        QStringList mimeTypes;
        bool allowsMultipleSelection = false;
    };

    struct SaveRequest {
        // The folder the dialog starts in and the name filled in.
        QString directory;
        QString fileName;
        // The one file type on offer, and the extension a typed name without one gets.
        QString mimeType;
        QString defaultSuffix;
    };

    virtual ~FileDialogs() = default;

    // The chosen files as absolute paths; empty when the user cancelled.
    virtual QStringList chooseFilesToOpen(const OpenRequest& request) = 0;
    // The chosen location as an absolute path; none when the user cancelled.
    virtual std::optional<QString> chooseSaveLocation(const SaveRequest& request) = 0;

    // The program's dialogs (main thread).
    static FileDialogs& system();
};

} // namespace quillora
