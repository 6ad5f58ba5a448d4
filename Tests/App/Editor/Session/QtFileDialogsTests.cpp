// The program's dialogs as they are set up for the session's requests, and the save dialog run
// and typed into.
#include "Platform/Qt/QtFileDialogs.h"
#include "Storage/ImageImportService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quillora {
namespace {

// Used to drop the generic image type and offer one filter per type, PNG first, which hid every
// other image until the user changed the filter.
TEST(QtFileDialogs, OpenDialogShowsEveryImageTypeAtOnceAndSeveralFiles)
{
    QFileDialog dialog;
    QtFileDialogs::prepareOpenDialog(dialog, {QStringLiteral("Open Image"), ImageImportService::supportedContentTypes(),
                                              true, QStringLiteral("Images")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Image"));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    ASSERT_EQ(dialog.nameFilters().size(), 1);
    // The file-type line has a name, not a bare list of patterns.
    const QString filter = dialog.nameFilters().constFirst();
    ASSERT_TRUE(filter.startsWith(QStringLiteral("Images (")) && filter.endsWith(u')')) << qPrintable(filter);
    const QStringList patterns = filter.mid(8).chopped(1).split(u' ');
    for (const char* pattern : {"*.png", "*.jpg", "*.heic", "*.webp", "*.tiff", "*.gif", "*.bmp", "*.svg"})
        EXPECT_TRUE(patterns.contains(QLatin1String(pattern))) << pattern;
}

const QList<FileDialogs::FileType> saveTypes = {
    {QStringLiteral("JPEG"), {QStringLiteral("jpg"), QStringLiteral("jpeg")}},
    {QStringLiteral("PNG"), {QStringLiteral("png")}},
    {QStringLiteral("WebP"), {QStringLiteral("webp")}},
};

TEST(QtFileDialogs, SaveDialogStartsInTheFolderWithTheNameAndEveryTypeTheFirstSelected)
{
    QTemporaryDir folder;
    QFileDialog dialog;
    QtFileDialogs::prepareSaveDialog(dialog,
                                     {folder.path(), QStringLiteral("Shot.jpg"), saveTypes, QStringLiteral("Save It")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save It"));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(QDir(dialog.directory()), QDir(folder.path()));
    EXPECT_EQ(dialog.nameFilters(), (QStringList{QStringLiteral("JPEG (*.jpg *.jpeg)"), QStringLiteral("PNG (*.png)"),
                                                 QStringLiteral("WebP (*.webp)")}));
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("JPEG (*.jpg *.jpeg)"));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("jpg"));
    ASSERT_EQ(dialog.selectedFiles().size(), 1);
    EXPECT_EQ(dialog.selectedFiles().constFirst(), QDir(folder.path()).filePath(QStringLiteral("Shot.jpg")));
}

// The real dialog, typed into: with one filter and a fixed suffix the type the user picked was
// lost and a name without extension always got the first type's.
TEST(QtFileDialogs, TheRealSaveDialogReturnsTheTypedNameAndTheSelectedType)
{
    struct Case {
        const char* typed;
        int type;
        const char* path;
    };
    const Case cases[] = {
        {"x", 0, "x.jpg"}, {"x", 1, "x.png"}, {"x", 2, "x.webp"}, {"x.webp", 0, "x.webp"}, {"x.PNG", 0, "x.PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTemporaryDir folder;
        bool typed = false;
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            auto* types = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
            if (typed || !name || !types)
                return;
            typed = true;
            // Picked with the keyboard, as a user can: each arrow press activates the next type.
            types->setFocus();
            for (int i = 0; i < c.type; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            name->selectAll();
            QTest::keyClicks(name, QString::fromUtf8(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        driver.start();
        const std::optional<FileDialogs::SaveChoice> choice =
            FileDialogs::system().chooseSaveLocation({folder.path(), QStringLiteral("Shot.jpg"), saveTypes});
        driver.stop();
        ASSERT_TRUE(typed);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->path, QDir(folder.path()).filePath(QString::fromUtf8(c.path)));
        EXPECT_EQ(choice->fileType, c.type);
    }
}

} // namespace
} // namespace quillora
