/*
 * Turns open and save requests into modal Qt file dialogs and reads the user's answer back. Each
 * run sets up a fresh dialog in a static prepare step, then executes it. The chosen save type is
 * found by comparing filter text, so preparing a dialog and reading its choice must build the
 * filters from the same request.
 */
#include "Platform/Qt/QtFileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMimeDatabase>

#include <algorithm>

namespace quillora {

namespace {

// One filter holding every type's file patterns, so all the images show together; "type/*"
// stands for every type of that family the MIME database knows.
QString combinedNameFilter(const QStringList& mimeTypes)
{
    const QMimeDatabase database;
    QStringList patterns;
    const auto add = [&](const QMimeType& type) {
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

// "JPEG (*.jpg *.jpeg)": one filter per type, so the dialog shows which type a name gets.
QStringList saveNameFilters(const QList<FileDialogs::FileType>& types)
{
    QStringList filters;
    for (const FileDialogs::FileType& type : types) {
        QStringList patterns;
        for (const QString& suffix : type.suffixes)
            patterns.append(QStringLiteral("*.") + suffix);
        // Both parts are filled in one pass, so a "%2" inside a type's name stays as it is.
        filters.append(QStringLiteral("%1 (%2)").arg(type.name, patterns.join(u' ')));
    }
    return filters;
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
    const QString patterns = combinedNameFilter(request.mimeTypes);
    // A type name "Images" gives "Images (*.png *.jpg)"; without one the bare pattern list is the
    // filter.
    dialog.setNameFilter(request.typeName.isEmpty() ? patterns
                                                    : QStringLiteral("%1 (%2)").arg(request.typeName, patterns));
}

void QtFileDialogs::prepareSaveDialog(QFileDialog& dialog, const SaveRequest& request)
{
    dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = saveNameFilters(request.fileTypes);
    dialog.setNameFilters(filters);
    // A name typed without an extension gets the selected type's, also after the user picks
    // another type, so that the overwrite question asks about the file really written.
    const auto useType = [&dialog, request, filters](const QString& filter) {
        // Filters and file types run in parallel, so an index into one serves the other. An
        // unknown filter, or a type without suffixes, leaves the default suffix as it was.
        const qsizetype index = filters.indexOf(filter);
        if (index >= 0 && !request.fileTypes.at(index).suffixes.isEmpty())
            dialog.setDefaultSuffix(request.fileTypes.at(index).suffixes.constFirst());
    };
    if (!filters.isEmpty()) {
        dialog.selectNameFilter(filters.constFirst());
        // Called directly because the signal is not connected yet, and the first type needs its
        // suffix before the user picks anything.
        useType(filters.constFirst());
    }
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, useType);
    dialog.setDirectory(request.directory);
    dialog.selectFile(request.fileName);
}

FileDialogs::SaveChoice QtFileDialogs::saveChoice(const QFileDialog& dialog, const SaveRequest& request)
{
    const qsizetype index = saveNameFilters(request.fileTypes).indexOf(dialog.selectedNameFilter());
    const QStringList files = dialog.selectedFiles();
    // A filter that matches none counts as the first type (-1 becomes 0), so with an empty type
    // list the index points at no entry.
    return {files.isEmpty() ? QString() : files.constFirst(), std::max<qsizetype>(index, 0)};
}

QStringList QtFileDialogs::chooseFilesToOpen(const OpenRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    prepareOpenDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

std::optional<FileDialogs::SaveChoice> QtFileDialogs::chooseSaveLocation(const SaveRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    prepareSaveDialog(dialog, request);
    // Accepting without a file counts as cancelling, so the caller gets no choice with an empty
    // path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return saveChoice(dialog, request);
}

} // namespace quillora
