/*
 * Runs modal Qt file dialogs for open and save requests. Each run builds a fresh dialog over the
 * active window, sets it up in a static prepare step and returns the selected paths, or an empty
 * result when the user cancels. Opening offers several MIME types in one combined filter, while
 * saving offers a single type.
 */
#include "Platform/QtFileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMimeDatabase>

namespace quillora {

namespace {

// One filter holding every type's file patterns, so all the images show together; "type/*"
// stands for every type of that family the MIME database knows.
QString combinedNameFilter(const QStringList& mimeTypes)
{
    const QMimeDatabase database;
    QStringList patterns;
    const auto add = [&](const QMimeType& type) {
        // Types can share a pattern; each is kept once, in the order first met.
        for (const QString& pattern : type.globPatterns())
            if (!patterns.contains(pattern))
                patterns.append(pattern);
    };
    for (const QString& name : mimeTypes) {
        if (name.endsWith(QStringLiteral("/*"))) {
            const QString family = name.chopped(1);
            for (const QMimeType& type : database.allMimeTypes())
                if (type.name().startsWith(family))
                    add(type);
        } else {
            add(database.mimeTypeForName(name));
        }
    }
    return patterns.join(u' ');
}

} // namespace

FileDialogs& FileDialogs::system()
{
    static QtFileDialogs dialogs;
    return dialogs;
}

void QtFileDialogs::prepareOpenDialog(QFileDialog& dialog, const OpenRequest& request)
{
    dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setNameFilter(combinedNameFilter(request.mimeTypes));
}

void QtFileDialogs::prepareSaveDialog(QFileDialog& dialog, const SaveRequest& request)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setMimeTypeFilters({request.mimeType});
    // A name typed without an extension still gets the format's.
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The directory is set first, so that a bare file name is selected inside it.
    dialog.setDirectory(request.directory);
    dialog.selectFile(request.fileName);
}

QStringList QtFileDialogs::chooseFilesToOpen(const OpenRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    prepareOpenDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

std::optional<QString> QtFileDialogs::chooseSaveLocation(const SaveRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    prepareSaveDialog(dialog, request);
    // An accepted dialog with no file is treated as cancelled, which also keeps constFirst() below
    // from reading an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace quillora
