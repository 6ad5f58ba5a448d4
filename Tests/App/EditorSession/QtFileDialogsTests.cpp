// The program's dialogs as they are set up for the session's requests (never run: no test
// opens a modal dialog).
#include "Platform/QtFileDialogs.h"
#include "Storage/ImageImportService.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillora {
namespace {

// Used to drop the generic image type and offer one filter per type, PNG first, which hid every
// other image until the user changed the filter.
TEST(QtFileDialogs, OpenDialogShowsEveryImageTypeAtOnceAndSeveralFiles)
{
    QFileDialog dialog;
    QtFileDialogs::prepareOpenDialog(dialog,
                                     {QStringLiteral("Open Image"), ImageImportService::supportedContentTypes(), true});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Image"));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    ASSERT_EQ(dialog.nameFilters().size(), 1);
    const QStringList patterns = dialog.nameFilters().constFirst().split(u' ');
    for (const char* pattern : {"*.png", "*.jpg", "*.heic", "*.webp", "*.tiff", "*.gif", "*.bmp", "*.svg"})
        EXPECT_TRUE(patterns.contains(QLatin1String(pattern))) << pattern;
}

TEST(QtFileDialogs, SaveDialogStartsInTheFolderWithTheNameAndOneType)
{
    QTemporaryDir folder;
    QFileDialog dialog;
    QtFileDialogs::prepareSaveDialog(
        dialog, {folder.path(), QStringLiteral("Shot.jpg"), QStringLiteral("image/jpeg"), QStringLiteral("jpg")});
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(QDir(dialog.directory()), QDir(folder.path()));
    ASSERT_EQ(dialog.nameFilters().size(), 1);
    EXPECT_TRUE(dialog.nameFilters().constFirst().contains(QStringLiteral("*.jpg")));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("jpg"));
    ASSERT_EQ(dialog.selectedFiles().size(), 1);
    EXPECT_EQ(dialog.selectedFiles().constFirst(), QDir(folder.path()).filePath(QStringLiteral("Shot.jpg")));
}

} // namespace
} // namespace quillora
