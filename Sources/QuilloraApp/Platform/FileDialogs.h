#pragma once

#include <QList>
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
        // What the dialog's file-type line calls them all ("Images").
        QString typeName;
    };

    struct FileType {
        // Shown in the dialog's type list ("PNG").
        QString name;
        // Without dots; the first is the one a name typed without an extension gets.
        QStringList suffixes;
    };

    struct SaveRequest {
        // The folder the dialog starts in and the name filled in.
        QString directory;
        QString fileName;
        // The file types on offer, the first one selected.
        QList<FileType> fileTypes;
        // The window's title: desktops' own dialogs show no other.
        QString title;
    };

    struct SaveChoice {
        // An absolute path, as the user typed it apart from the selected type's suffix added to
        // a name without one.
        QString path;
        // The index in SaveRequest::fileTypes of the type selected when the user confirmed.
        qsizetype fileType = 0;
    };

    virtual ~FileDialogs() = default;

    // The chosen files as absolute paths; empty when the user cancelled.
    virtual QStringList chooseFilesToOpen(const OpenRequest& request) = 0;
    // The chosen location; none when the user cancelled.
    virtual std::optional<SaveChoice> chooseSaveLocation(const SaveRequest& request) = 0;

    // The program's dialogs (main thread).
    static FileDialogs& system();
};

} // namespace quillora
