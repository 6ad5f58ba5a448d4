// Copying in every mode, saving with and without the dialog, and the export size.
#include "SessionFixture.h"

#include "Export/CommentFormatter.h"
#include "Platform/EncoderBackends.h"
#include "Platform/SystemImageCodec.h"

#include <QFile>
#include <QImageReader>
#include <QStandardPaths>

#include <sys/stat.h>

namespace quillora::test {
namespace {

// Shared ground for the copy and save tests: it opens a known pinned capture and reads back what
// reached the fixture's clipboard. The tests then compare flavours, pixel sizes, toasts and files
// with values worked out from that capture.
class Export : public SessionTest {
protected:
    // A 400 x 300 pixel capture at scale 2 with three pins, the second commented.
    CaptureItem openPinned(bool includeComments = true)
    {
        // The third comment is only blanks, so it must count as no comment, while its pin still
        // counts as a pin. That separates the pin count of 3 from the comment count of 1.
        AnnotationDocumentState state = stateWith(
            {pinAt(20, 20), pinAt(60, 40, QStringLiteral("Fix the label")), pinAt(100, 60, QStringLiteral("  "))});
        // This goes into the state before the capture is opened, so the session reads it as part
        // of the document.
        state.numberingOptions.includeComments = includeComments;
        return openNew(QStringLiteral("Shot"), state, 400, 300, 2);
    }

    QStringList clipboardTypes() const { return clipboard.contents.mimeTypes(); }

    QSize clipboardPngSize() const
    {
        // Without a PNG on the clipboard this decodes to a null image, whose size is 0 x 0, so a
        // comparison with a real size fails instead of crashing.
        return QImage::fromData(clipboard.data(QStringLiteral("image/png")), "PNG").size();
    }
};

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened and an empty file both give an empty array; callers cannot tell
    // them apart here.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A saved file's toast as the user reads it: the folder with "~" for the home folder.
QString savedToast(const QString& folder, const QString& file)
{
    // The slash in the test below keeps a sibling with the same beginning out: with home
    // "/home/ab", "/home/abc/x" stays whole and "/home/ab/x" becomes "~/x". The home folder itself
    // is left as it is.
    QString shown = QDir::cleanPath(folder);
    if (shown.startsWith(QDir::homePath() + u'/'))
        shown = u'~' + shown.mid(QDir::homePath().size());
    return L10n::t(L10nKey::toastSavedFile, {{QStringLiteral("folder"), shown}, {QStringLiteral("file"), file}});
}

// Compared as whole lists, so the order of the flavours counts as well as their presence.
const QStringList imageFlavours = {QStringLiteral("image/png"), QStringLiteral("image/tiff")};
const QStringList richFlavours = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                  QStringLiteral("text/html"), QStringLiteral("image/png"),
                                  QStringLiteral("text/plain")};

// Each mode with its flavours, its toast and whether the strip appears. With comments switched
// off, the card, rich and two-step modes all come down to the plain image and the plain screenshot
// toast.
TEST_F(Export, CopyModesTable)
{
    struct Case {
        CopyMode mode;
        bool includeComments;
        QStringList flavours;
        QString toast;
        bool strip;
    };
    // The card's toast counts all 3 pins, including the one without a comment and the one with
    // only blanks.
    const Case cases[] = {
        {CopyMode::bakedCard, true, imageFlavours,
         L10n::t(L10nKey::toastCopiedCardWithComments, {{QStringLiteral("count"), 3}}), false},
        {CopyMode::bakedCard, false, imageFlavours, L10n::t(L10nKey::toastCopiedScreenshot), false},
        {CopyMode::richPaste, true, richFlavours, L10n::t(L10nKey::toastCopiedRich), false},
        {CopyMode::richPaste, false, imageFlavours, L10n::t(L10nKey::toastCopiedScreenshot), false},
        {CopyMode::twoStepPaste, true, imageFlavours, L10n::t(L10nKey::toastCopiedTwoStep), true},
        {CopyMode::twoStepPaste, false, imageFlavours, L10n::t(L10nKey::toastCopiedScreenshot), false},
        {CopyMode::imageOnly, true, imageFlavours, L10n::t(L10nKey::toastCopiedImageOnly), false},
        {CopyMode::commentsOnly,
         true,
         {QStringLiteral("text/plain")},
         L10n::t(L10nKey::toastCopiedCommentsOnly),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.mode).toStdString() + (c.includeComments ? " with comments" : " without"));
        // The fixture is set up again for each row, so the clipboard, toasts and strip showings of
        // the row before cannot satisfy this one.
        SetUp();
        openPinned(c.includeComments);
        session->copyToClipboard(c.mode, false);
        EXPECT_EQ(clipboardTypes(), c.flavours);
        EXPECT_EQ(lastToast(), c.toast);
        // An assertion rather than an expectation, because the first showing is read right after
        // it.
        ASSERT_EQ(strip.showings.size(), c.strip ? 1 : 0);
        if (c.strip) {
            // The comment keeps the number of its pin: it is the only one listed and still starts
            // with 2, so the text matches the number drawn in the image.
            EXPECT_EQ(strip.showings[0].commentsText, QStringLiteral("2. Fix the label"));
            EXPECT_EQ(strip.showings[0].commentCount, 1);
        }
    }
}

TEST_F(Export, ACardOfOnePinNamesNoRange)
{
    openNew(QStringLiteral("Shot"), stateWith({pinAt(20, 20, QStringLiteral("Only one"))}), 400, 300, 1);
    session->copyToClipboard(CopyMode::bakedCard, false);
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastCopiedCardWithOneComment));
    // 0x2013 is the en dash that would stand between the first and last number of a range; with
    // one pin there is no range to name.
    EXPECT_FALSE(lastToast().contains(QChar(0x2013))) << qPrintable(lastToast());
}

TEST_F(Export, CopyRendersAtTheExportScaleAndTheCardAddsRows)
{
    openPinned();
    session->copyToClipboard(CopyMode::imageOnly, false);
    // The capture has 400 x 300 pixels at scale 2, and the initial export mode keeps them all. At
    // 1x the size is divided by the scale: 400 / 2 = 200 and 300 / 2 = 150.
    EXPECT_EQ(clipboardPngSize(), QSize(400, 300));
    settings->setExportScaleMode(ExportScaleMode::compact1x);
    session->copyToClipboard(CopyMode::imageOnly, false);
    EXPECT_EQ(clipboardPngSize(), QSize(200, 150));
    // No mode given means the one in the settings. The scale is still 1x, so a height above 150
    // can come only from the rows added below the image.
    session->copyToClipboard(std::nullopt, false); // the default mode: the card below the image
    EXPECT_GT(clipboardPngSize().height(), 150);
}

TEST_F(Export, CopySavesTheDocumentWithAThumbnailFirst)
{
    const CaptureItem item = openPinned();
    // Changes the open document only; three pins and this rectangle make the 4 annotations that
    // the copy must have stored.
    session->document()->addAnnotation(rectangleAt(Rect(5, 5, 20, 20)), false);
    // Removed beforehand, so that finding a thumbnail afterwards proves that the copy wrote it and
    // not the opening of the capture.
    QFile::remove(library->thumbnailURL(item.id));
    session->copyToClipboard(CopyMode::imageOnly, false);
    EXPECT_EQ(stored(item.id).annotations.size(), 4);
    EXPECT_TRUE(QFile::exists(library->thumbnailURL(item.id)));
}

TEST_F(Export, CopyAndCloseClosesOnlyAfterASuccessfulCopy)
{
    int closes = 0;
    // Counts the requests to close, so a second one would be noticed as well as a missing one.
    session->setOnRequestCloseWindow([&] { ++closes; });
    openNew(QStringLiteral("No comments"));
    // With comments-only as the default and a capture without comments, the copy below has nothing
    // to put on the clipboard although a capture is open.
    settings->setDefaultCopyMode(CopyMode::commentsOnly);

    session->copyToClipboard(std::nullopt, true);
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastNothingToCopy));
    EXPECT_TRUE(clipboard.holdsSentinel());
    // Far longer than the closing delay, so a close that was merely scheduled would have come by
    // now.
    scheduler.advance(1s);
    EXPECT_EQ(closes, 0);

    session->copyToClipboard(CopyMode::imageOnly, true);
    // The window closes 150 ms after a successful copy. The fixture's clock is stopped 1 ms short
    // of that and then moved on, which pins the delay from both sides: 149 is too early, 149 + 1
    // is enough.
    scheduler.advance(149ms);
    EXPECT_EQ(closes, 0);
    scheduler.advance(1ms);
    EXPECT_EQ(closes, 1);
}

// Without an open capture every request ends early: the clipboard keeps its sentinel, no toast
// appears and the save dialog is not even asked for. The export size is an empty optional, not a
// zero size.
TEST_F(Export, NothingOpenCopiesAndSavesNothing)
{
    session->copyToClipboard(CopyMode::imageOnly, false);
    session->saveToDisk(false);
    session->saveToDisk(true);
    EXPECT_TRUE(clipboard.holdsSentinel());
    EXPECT_TRUE(shownToasts.isEmpty());
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());
    EXPECT_FALSE(session->effectiveExportPixelSize());
}

TEST_F(Export, ATrayCopyUsesTheStoredCaptureAndLeavesTheOpenOneAlone)
{
    // Stored before the other capture is opened, so the tray copy has to take its document and
    // image from the library and not from the editor.
    const CaptureItem other =
        addCapture(QStringLiteral("Other"), stateWith({pinAt(10, 10, QStringLiteral("stored comment"))}), 300, 200, 2);
    const CaptureItem open = openNew(QStringLiteral("Open"));
    // Left unsaved on purpose: if the tray copy saved the open document, this rectangle would turn
    // up in the stored state.
    session->document()->addAnnotation(rectangleAt(Rect(1, 1, 5, 5)), false);
    // The raw bytes are kept, not the parsed state, so even a rewrite with equal content but
    // another layout would be noticed.
    const QByteArray otherDocument = readAll(library->stateURL(other.id));

    EXPECT_TRUE(session->copyCaptureFromTray(other, CopyMode::richPaste));
    EXPECT_EQ(clipboardTypes(), richFlavours);
    EXPECT_TRUE(clipboard.data(QStringLiteral("text/plain")).contains("stored comment"));
    // The stored capture's own pixels, 300 x 200, which also shows that the image does not come
    // from the open capture.
    EXPECT_EQ(clipboardPngSize(), QSize(300, 200));
    EXPECT_EQ(lastToast(),
              L10n::t(L10nKey::toastCopiedFromTray, {{QStringLiteral("mode"), displayName(CopyMode::richPaste)}}));
    // The tray copy must not switch the editor to the capture that it copied.
    EXPECT_EQ(session->currentCaptureID(), open.id);
    EXPECT_TRUE(stored(open.id).annotations.isEmpty()) << "the open document is not saved";
    EXPECT_EQ(readAll(library->stateURL(other.id)), otherDocument);

    // No image: nothing copied, nothing shown, and the caller hears of it.
    shownToasts.clear();
    ASSERT_TRUE(QFile::remove(library->imagePath(other.id)));
    // A count of changes also catches a write of the same content, which comparing the clipboard's
    // data would miss.
    const quint64 changes = clipboard.changeCount();
    EXPECT_FALSE(session->copyCaptureFromTray(other, CopyMode::imageOnly));
    EXPECT_EQ(clipboard.changeCount(), changes);
    EXPECT_TRUE(shownToasts.isEmpty());

    // The open capture copies as the editor does, and a refused write reports failure.
    EXPECT_TRUE(session->copyCaptureFromTray(open, CopyMode::imageOnly));
    // From here on the fixture's clipboard refuses writes, so the same call that has just
    // succeeded must return false.
    clipboard.accepts = false;
    EXPECT_FALSE(session->copyCaptureFromTray(open, CopyMode::imageOnly));
}

// A clipboard that never takes the copy (on X11, another owner the server kept): every copy says
// it failed, as an error, never that it copied nor that there was nothing to copy.
TEST_F(Export, ACopyTheClipboardRefusedIsToldAsFailed)
{
    // One capture only in the library and one open in the editor, both with a comment, so that
    // every mode has something to copy and a failure can come only from the refusal.
    const CaptureItem other =
        addCapture(QStringLiteral("Other"), stateWith({pinAt(10, 10, QStringLiteral("stored comment"))}), 300, 200, 2);
    const CaptureItem open = openNew(QStringLiteral("Open"), stateWith({pinAt(5, 5, QStringLiteral("note"))}));
    clipboard.accepts = false;
    for (const CopyMode mode : {CopyMode::bakedCard, CopyMode::richPaste, CopyMode::twoStepPaste, CopyMode::imageOnly,
                                CopyMode::commentsOnly}) {
        SCOPED_TRACE(int(mode));
        clearToasts();
        // Asked to close as well; the toast must still report the failure.
        session->copyToClipboard(mode, true);
        EXPECT_EQ(shownToasts, QStringList{L10n::t(L10nKey::toastCopyFailed)});
        EXPECT_EQ(session->toastKind(), ToastKind::error);
        for (const CaptureItem& item : {open, other}) {
            clearToasts();
            // Starts as false, so a true afterwards was set by the call. It lets the caller tell a
            // refused clipboard from a capture with nothing to copy, since both return false.
            bool refused = false;
            EXPECT_FALSE(session->copyCaptureFromTray(item, mode, &refused));
            EXPECT_TRUE(refused);
            // Allows for a copy that shows no toast and leaves the report to the caller, but any
            // toast shown must be the failure.
            for (const QString& toast : shownToasts)
                EXPECT_EQ(toast, L10n::t(L10nKey::toastCopyFailed));
        }
    }
    // After all the refused attempts the clipboard still holds what it held before, so a failed
    // copy does not empty it.
    EXPECT_TRUE(clipboard.holdsSentinel());
    // Nothing to copy stays nothing to copy.
    clipboard.accepts = true;
    const CaptureItem plain = openNew(QStringLiteral("No comments"));
    // Starts as true here, the opposite of the loop above: the call must clear it itself and
    // cannot rely on the caller having done so.
    bool refused = true;
    EXPECT_FALSE(session->copyCaptureFromTray(plain, CopyMode::commentsOnly, &refused));
    EXPECT_FALSE(refused);
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastNothingToCopy));
}

// Direct saves, with the folder missing, present or blocked. The default copy mode decides whether
// the file is the bare image or the card; comments-only has no image form of its own and is saved
// as the card.
TEST_F(Export, SavingWithoutTheDialogTable)
{
    struct Case {
        const char* name;
        CopyMode defaultMode;
        bool folderExists;
        bool nameTaken; // a folder holds the file's name, so the write fails
        bool expectWritten;
        bool expectCard;
    };
    const Case cases[] = {
        {"into a missing folder", CopyMode::imageOnly, false, false, true, false},
        {"comments-only saves like the card", CopyMode::commentsOnly, true, false, true, true},
        {"card mode", CopyMode::bakedCard, true, false, true, true},
        {"an unwritable target", CopyMode::imageOnly, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A fresh name for each row keeps the folder missing where the row says so. The nested
        // level means that two folders have to be made, not just one.
        saveFolder = root.filePath(QStringLiteral("Saves-%1/nested").arg(QUuid::createUuid().toString(QUuid::Id128)));
        settings->setSaveDirectoryPath(saveFolder);
        // The title alone makes the name predictable: "Shot" plus the suffix of the format.
        settings->setFileNameTemplate(QStringLiteral("{title}"));
        settings->setDefaultCopyMode(c.defaultMode);
        if (c.folderExists)
            QDir().mkpath(saveFolder);
        if (c.nameTaken)
            QDir().mkpath(saveFolder + QStringLiteral("/Shot.png"));
        openPinned();

        session->saveToDisk(false);

        const QString path = saveFolder + QStringLiteral("/Shot.png");
        if (c.expectWritten) {
            EXPECT_EQ(lastToast(), savedToast(saveFolder, QStringLiteral("Shot.png")));
            const QSize size = QImageReader(path).size();
            // The bare image is 300 high, so anything higher has the card's rows. The comparison
            // runs in both directions: a card that is missing fails as much as one that was not
            // asked for.
            EXPECT_EQ(size.height() > 300, c.expectCard);
            if (!c.expectCard) {
                EXPECT_EQ(size, QSize(400, 300));
            }
        } else {
            EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastSaveError));
        }
    }
}

TEST_F(Export, ASecondSaveWithTheSameNameReplacesTheFirst)
{
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    settings->setDefaultCopyMode(CopyMode::imageOnly);
    openPinned();
    session->saveToDisk(false);
    // The crop is in points and the capture has scale 2, so 50 x 50 becomes 100 x 100 pixels. The
    // new size proves that the second save replaced the content and did not merely leave the first
    // file in place.
    session->document()->setCropRect(Rect(0, 0, 50, 50));
    session->saveToDisk(false);
    // The full listing also rules out a numbered copy or a temporary file left next to the saved
    // one.
    EXPECT_EQ(QDir(saveFolder).entryList(QDir::Files), QStringList{QStringLiteral("Shot.png")});
    EXPECT_EQ(QImageReader(saveFolder + QStringLiteral("/Shot.png")).size(), QSize(100, 100));
}

// An empty stored path used to resolve against the working folder; one that cannot be made
// falls back to the default folder too.
TEST_F(Export, AnUnusableSaveFolderMeansTheDefaultFolder)
{
    // A plain file where a folder is needed: nothing can be made below it, whatever the
    // permissions of the user running the test.
    QFile blocker(root.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    openPinned();
    const QString inDefault = QDir(AppSettings::defaultSaveDirectoryPath()).filePath(QStringLiteral("Shot.png"));
    // The two unusable settings: an empty path, and one whose parent is a file.
    for (const QString& stored : {QString(), root.filePath(QStringLiteral("a-file/Saves"))}) {
        SCOPED_TRACE(stored.toStdString());
        settings->setSaveDirectoryPath(stored);
        session->saveToDisk(false);
        EXPECT_TRUE(QFile::exists(inDefault));
        EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("Shot.png"))));
        // Checks and cleans at once: the next row must write the file again and cannot pass on
        // this one.
        ASSERT_TRUE(QFile::remove(inDefault));
    }
}

QStringList typeNames(const FileDialogs::SaveRequest& request)
{
    QStringList names;
    for (const FileDialogs::FileType& type : request.fileTypes)
        names.append(type.name);
    return names;
}

// A missing folder opened the dialog in the working folder (Qt's) or home (GTK's), and Return
// saved there: the dialog opens in the folder a direct save would use, made first.
TEST_F(Export, TheSaveDialogOpensInTheSaveFolderMadeAsADirectSaveMakesIt)
{
    const QString defaultFolder = AppSettings::defaultSaveDirectoryPath();
    // Starts without the default folder, so that its existence afterwards shows that asking for
    // the dialog made it.
    QDir(defaultFolder).removeRecursively();
    struct Row {
        const char* name;
        QString stored;
        QString opened;
    };
    // A relative path is treated like none at all. Resolved against the working folder, "shots"
    // would land wherever the program was started.
    const Row rows[] = {
        {"none chosen: the default folder", QString(), defaultFolder},
        {"a relative folder: the default folder", QStringLiteral("shots"), defaultFolder},
        {"a chosen folder not made yet", saveFolder, saveFolder},
    };
    openPinned();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings->setSaveDirectoryPath(row.stored);
        dialogs.saveRequests.clear();
        session->saveToDisk(true);
        ASSERT_EQ(dialogs.saveRequests.size(), 1);
        // Cleaned on both sides, so a trailing slash or a doubled one does not count as a
        // difference.
        EXPECT_EQ(QDir::cleanPath(dialogs.saveRequests[0].directory), QDir::cleanPath(row.opened));
        // The dialog is the fixture's and nothing is saved, so the folder can only have been made
        // before the dialog was asked for.
        EXPECT_TRUE(QFileInfo(row.opened).isDir());
        EXPECT_TRUE(QDir::isAbsolutePath(dialogs.saveRequests[0].directory));
        EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("shots"))));
    }
    QDir(defaultFolder).removeRecursively();
}

// The default folder was read once, with the settings at the start: a Pictures folder renamed
// in user-dirs.dirs afterwards drew the saves only after a restart.
TEST_F(Export, AChangeOfTheUserFoldersAfterTheStartCountsAtTheNextSave)
{
    const QString userDirs =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/user-dirs.dirs");
    // Begins without the file, so the folder read next is the one used when no user setting names
    // another.
    QFile::remove(userDirs);
    const QString before = AppSettings::defaultSaveDirectoryPath();
    QDir(before).removeRecursively();
    // The session goes before its settings are replaced and is made again afterwards, so no
    // session spans the change. Both are now started while the old folder is still the default.
    session.reset();
    settings = std::make_unique<AppSettings>(root.filePath(QStringLiteral("settings/Started.conf")));
    session = makeSession();
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    openPinned();

    QDir().mkpath(QFileInfo(userDirs).path());
    QFile file(userDirs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The backslashes are for C++; the file itself gets the quoted value with $HOME unexpanded,
    // and whoever reads it has to put in the home folder.
    file.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    file.close();
    const QString renamed = QDir::homePath() + QStringLiteral("/Bilder/Screenshots");
    // Checks the premise first: the default path follows the file at once. A failure further down
    // then lies with the session or its settings, which were made before the change.
    ASSERT_EQ(AppSettings::defaultSaveDirectoryPath(), renamed);

    session->saveToDisk(false);
    EXPECT_TRUE(QFile::exists(renamed + QStringLiteral("/Shot.png")));
    // Removed above and still missing, so the save did not make the old folder on its way to the
    // new one.
    EXPECT_FALSE(QFileInfo::exists(before));
    session->saveToDisk(true);
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(QDir(dialogs.saveRequests[0].directory), QDir(renamed));
    // The file would go on deciding the default folder if it stayed, so it is removed together
    // with the folder it names.
    QFile::remove(userDirs);
    QDir(QDir::homePath() + QStringLiteral("/Bilder")).removeRecursively();
}

TEST_F(Export, TheSaveDialogStartsInTheSaveFolderWithTheNameAndTheChosenTypeFirst)
{
    QDir().mkpath(saveFolder);
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    settings->setExportFormat(ExportImageFormat::jpeg);
    openPinned();

    session->saveToDisk(true);
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    // A reference into the list of recorded requests. It is not used after the next save, because
    // adding another request may move the list's contents.
    const FileDialogs::SaveRequest& request = dialogs.saveRequests[0];
    EXPECT_EQ(request.title, L10n::t(L10nKey::exportSavePanelTitle));
    EXPECT_FALSE(request.title.isEmpty());
    EXPECT_EQ(QDir(request.directory), QDir(saveFolder));
    // JPEG has two suffixes, and the first of them, jpg, is the one given to the suggested name.
    EXPECT_EQ(request.fileName, QStringLiteral("Shot.jpg"));
    // The format from the settings moves to the front and the rest follow. The order matters
    // beyond looks, since the dialog reports the chosen type by its index.
    EXPECT_EQ(typeNames(request), (QStringList{QStringLiteral("JPEG"), QStringLiteral("PNG"), QStringLiteral("WebP"),
                                               QStringLiteral("HEIC")}));
    EXPECT_EQ(request.fileTypes[0].suffixes, (QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg")}));
    EXPECT_TRUE(shownToasts.isEmpty()) << "cancelled: nothing written or shown";
    EXPECT_TRUE(QDir(saveFolder).isEmpty());

    // Until now the fixture had no location to return, which stands for a cancelled dialog; from
    // here on it returns this path.
    dialogs.saveLocation = root.filePath(QStringLiteral("Elsewhere.jpg"));
    session->saveToDisk(true);
    // Asks the reader for the format it found, so the content is checked as well as the name.
    EXPECT_EQ(QImageReader(*dialogs.saveLocation).format(), QByteArray("jpeg"));
    EXPECT_EQ(lastToast(), savedToast(root.path(), QStringLiteral("Elsewhere.jpg")));

    // The folder of a path picked in the dialog is not made, unlike the save folder of a direct
    // save, so this write fails.
    dialogs.saveLocation = root.filePath(QStringLiteral("no-such-folder/Shot.jpg"));
    session->saveToDisk(true);
    EXPECT_TRUE(
        lastToast().startsWith(L10n::t(L10nKey::toastSaveErrorWithReason, {{QStringLiteral("reason"), QString()}})));
    // The text with an empty reason is the shortest possible; anything longer means that an actual
    // reason was filled in.
    EXPECT_GT(lastToast().size(),
              L10n::t(L10nKey::toastSaveErrorWithReason, {{QStringLiteral("reason"), QString()}}).size());
}

// A codec that cannot write HEIC, so the encoder falls back to PNG.
class NoHeicCodec final : public ImageCodec {
public:
    // An empty result stands for a failed encoding, which is what sends the encoder on to its
    // fallback. The other formats go to the system codec unchanged.
    std::optional<QByteArray> encode(const QImage& image, ExportImageFormat format,
                                     std::optional<double> quality) const override
    {
        return format == ExportImageFormat::heic ? std::nullopt : system.encode(image, format, quality);
    }
    // Has to agree with encode, so that a caller who asks first and one who simply tries both
    // learn that HEIC is out.
    bool canEncode(ExportImageFormat format) const override
    {
        return format != ExportImageFormat::heic && system.canEncode(format);
    }
    SystemImageCodec system;
};

// A HEIC that fell back to PNG used to be saved as ".heic".
TEST_F(Export, AFallbackEncodingIsNamedByTheFormatWritten)
{
    // Starts from the system's backends so that only the codec is replaced.
    EncoderBackends backends = EncoderBackends::system();
    backends.codec = std::make_shared<NoHeicCodec>();
    EncoderBackends::install(backends);
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    settings->setExportFormat(ExportImageFormat::heic);
    const CaptureItem item = openPinned();

    session->saveToDisk(false);
    EXPECT_TRUE(QFile::exists(saveFolder + QStringLiteral("/Shot.png")));
    EXPECT_FALSE(QFile::exists(saveFolder + QStringLiteral("/Shot.heic")));
    session->saveToDisk(true);
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    // The dialog must suggest the name of what will be written, so the fallback has to be known
    // before the user is asked, not after the encoding.
    EXPECT_EQ(dialogs.saveRequests[0].fileName, QStringLiteral("Shot.png"));
    EXPECT_EQ(typeNames(dialogs.saveRequests[0]).value(0), QStringLiteral("PNG"));
    // Takes the replaced codec out again, so that it does not reach tests run later in the same
    // process.
    EncoderBackends::install(std::nullopt);
}

// What the first bytes of a file say it is.
QString magicFormat(const QString& path)
{
    // Twelve bytes are enough for the longest check: "RIFF", four bytes of length and "WEBP". The
    // name of the file plays no part, which is the point when name and content might disagree.
    const QByteArray head = readAll(path).left(12);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("png");
    if (head.startsWith("\xff\xd8\xff"))
        return QStringLiteral("jpeg");
    // Bytes 4 to 7 hold the length and differ from file to file, so they are skipped. "RIFF" alone
    // would also match other kinds of file, such as WAV.
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    // An empty file and one that cannot be read both count as missing.
    return head.isEmpty() ? QStringLiteral("missing") : QStringLiteral("other");
}

unsigned modeOf(const QString& path)
{
    struct stat status {};
    // Uses lstat, so a symbolic link would be judged itself and not its target. The mask 0777
    // drops the file type and keeps the permissions; 0 means that the file could not be examined.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// Typing "x.jpg" used to write PNG bytes into it, and with JPEG in the settings "x.png" got
// JPEG bytes, both toasted as saved.
TEST_F(Export, TheSaveDialogWritesTheFormatTheNameSays)
{
    struct Case {
        ExportImageFormat setting;
        const char* typed;
        // The index of the type selected in the dialog (0: the setting's, offered first).
        qsizetype selectedType;
        const char* written;
        const char* format;
    };
    // A known extension in the typed name wins over the selected type and keeps its spelling, as
    // "x.PNG" and "x.jpeg" do. A bare name takes the suffix of the selected type: with PNG in the
    // settings PNG is at index 0, so index 1 gives "x.jpg".
    const Case cases[] = {
        {ExportImageFormat::png, "x", 0, "x.png", "png"},
        {ExportImageFormat::png, "x", 1, "x.jpg", "jpeg"},
        {ExportImageFormat::jpeg, "x", 0, "x.jpg", "jpeg"},
        {ExportImageFormat::png, "x.jpg", 0, "x.jpg", "jpeg"},
        {ExportImageFormat::png, "x.webp", 0, "x.webp", "webp"},
        {ExportImageFormat::jpeg, "x.PNG", 0, "x.PNG", "png"},
        {ExportImageFormat::jpeg, "x.png", 0, "x.png", "png"},
        {ExportImageFormat::webp, "x.jpeg", 2, "x.jpeg", "jpeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " with " + rawValue(c.setting).toStdString());
        SetUp();
        settings->setExportFormat(c.setting);
        openPinned();
        const QString folder = root.filePath(QStringLiteral("Typed-") + QUuid::createUuid().toString(QUuid::Id128));
        ASSERT_TRUE(QDir().mkpath(folder));
        dialogs.saveLocation = QDir(folder).filePath(QString::fromUtf8(c.typed));
        dialogs.saveFileType = c.selectedType;
        session->saveToDisk(true);
        // The exact listing also shows that no file called plain "x" was left next to the one with
        // the suffix.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QString::fromUtf8(c.written)});
        EXPECT_EQ(magicFormat(QDir(folder).filePath(QString::fromUtf8(c.written))), QString::fromUtf8(c.format));
        EXPECT_EQ(lastToast(), savedToast(folder, QString::fromUtf8(c.written)));
        EXPECT_EQ(session->toastKind(), ToastKind::success);
    }
}

// Saved files were created 0600 like the library's own, so nobody else could open an exported
// screenshot; they follow the umask as any program's files do, and the library stays private.
TEST_F(Export, SavedFilesFollowTheUmaskAndTheLibraryStaysPrivate)
{
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    // The usual mask, a strict one and one that lets the group write. Three different results show
    // that the mode is derived and not fixed.
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(mask);
        // The umask belongs to the whole process. It is put back before the first check, because a
        // failed assertion leaves the test at once and would take the changed mask along.
        const mode_t previous = ::umask(mask);
        // Set up under the new mask, so the library's files are made under it too and their 0600
        // cannot come from a stricter mask in force earlier.
        SetUp();
        const CaptureItem item = openPinned();
        session->saveToDisk(false);
        dialogs.saveLocation = root.filePath(QStringLiteral("Dialog.png"));
        session->saveToDisk(true);
        const std::optional<QString> dragged =
            library->exportTemporaryFile(item.id, CopyMode::imageOnly, FooterTheme::light, false, std::nullopt);
        ::umask(previous);

        // New files start from 0666 and lose the bits in the mask: 022 gives 0644, 077 gives 0600
        // and 002 gives 0664.
        const unsigned expected = 0666 & ~unsigned(mask);
        EXPECT_EQ(modeOf(QDir(saveFolder).filePath(QStringLiteral("Shot.png"))), expected);
        EXPECT_EQ(modeOf(*dialogs.saveLocation), expected);
        ASSERT_TRUE(dragged);
        EXPECT_EQ(modeOf(*dragged), expected) << "a drag-out copy lands in the user's folders";
        EXPECT_EQ(modeOf(QFileInfo(*dragged).path()), 0700u) << "until then it sits in a private folder";
        // Stays 0600 in every row; under the masks 022 and 002 that holds only if the library sets
        // the mode itself.
        EXPECT_EQ(modeOf(library->imagePath(item.id)), 0600u);
        EXPECT_EQ(modeOf(library->thumbnailURL(item.id)), 0600u);
        // Removed so that the next row cannot meet a file made under this mask, which might keep
        // its old mode when written again.
        ASSERT_TRUE(QFile::remove(*dialogs.saveLocation));
        QFile::remove(*dragged);
    }
}

// A save folder that could not be made sent the file elsewhere under a plain "Saved" toast.
TEST_F(Export, ASaveFolderThatCannotBeMadeIsNamedInTheToast)
{
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    QFile blocker(root.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent is a plain file, so the folder cannot be made and the save has to go to the
    // default folder.
    settings->setSaveDirectoryPath(root.filePath(QStringLiteral("a-file/Saves")));
    openPinned();
    session->saveToDisk(false);
    const QString used = AppSettings::defaultSaveDirectoryPath();
    EXPECT_TRUE(QFile::exists(QDir(used).filePath(QStringLiteral("Shot.png"))));
    // The usual toast would hide that the file is not where the settings say, so the text must
    // differ from it even though it names the same folder and file.
    EXPECT_NE(lastToast(), savedToast(AppSettings::defaultSaveDirectoryPath(), QStringLiteral("Shot.png")));
    QString shown = QDir::cleanPath(used);
    if (shown.startsWith(QDir::homePath()))
        shown = u'~' + shown.mid(QDir::homePath().size());
    EXPECT_TRUE(lastToast().contains(shown)) << lastToast().toStdString();
    EXPECT_TRUE(lastToast().contains(QStringLiteral("Shot.png")));
    // Neither a success nor an error: the file is written, but in another place than the one
    // chosen.
    EXPECT_EQ(session->toastKind(), ToastKind::information);
    QFile::remove(QDir(used).filePath(QStringLiteral("Shot.png")));

    // A folder that is simply missing is made and reported as usual.
    settings->setSaveDirectoryPath(root.filePath(QStringLiteral("New/Saves")));
    clearToasts();
    session->saveToDisk(false);
    EXPECT_EQ(lastToast(), savedToast(root.filePath(QStringLiteral("New/Saves")), QStringLiteral("Shot.png")));
    EXPECT_EQ(session->toastKind(), ToastKind::success);
}

// Errors used to show the same tick as a success.
TEST_F(Export, FailuresToastAsErrorsAndSuccessesAsSuccesses)
{
    openNew(QStringLiteral("No comments"));
    // This location stays set to the end of the test, so the last save through the dialog fails in
    // the same way.
    dialogs.saveLocation = root.filePath(QStringLiteral("no-such-folder/Shot.png"));
    session->saveToDisk(true);
    EXPECT_EQ(session->toastKind(), ToastKind::error);
    // Follows a failure, so the kind must be set anew by each toast and not carried over from the
    // last one.
    session->saveToDisk(false);
    EXPECT_EQ(session->toastKind(), ToastKind::success);
    session->copyToClipboard(CopyMode::commentsOnly, false);
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastNothingToCopy));
    // Having nothing to copy is not a failure, so it gets the neutral kind.
    EXPECT_EQ(session->toastKind(), ToastKind::information);
    session->saveToDisk(true);
    EXPECT_EQ(session->toastKind(), ToastKind::error);
}

TEST_F(Export, SavingAnotherCaptureIsSilentAndReportsItsOutcome)
{
    settings->setFileNameTemplate(QStringLiteral("{title} {date} {time}"));
    // Only added to the library and not opened, so the save has to work without touching the
    // editor's capture.
    const CaptureItem other = addCapture(QStringLiteral("Other"), {}, 300, 200, 2);
    openNew(QStringLiteral("Open"));
    shownToasts.clear();

    EXPECT_TRUE(session->saveCaptureToDisk(other));
    // Date and time are those of the capture in local time, not of the save. The time is written
    // with dashes, as in 14-05-09, which keeps colons out of the file name.
    const QString expected = QStringLiteral("Other %1 %2.png")
                                 .arg(other.createdAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")),
                                      other.createdAt.toLocalTime().toString(QStringLiteral("HH-mm-ss")));
    EXPECT_EQ(QDir(saveFolder).entryList(QDir::Files), QStringList{expected});
    EXPECT_TRUE(shownToasts.isEmpty());

    // Unwritable: still silent, but the caller learns of it.
    QFile::remove(QDir(saveFolder).filePath(expected));
    // A folder under the file's own name makes the write fail without relying on permissions,
    // which would not stop a privileged user.
    QDir().mkpath(QDir(saveFolder).filePath(expected));
    EXPECT_FALSE(session->saveCaptureToDisk(other));
    EXPECT_TRUE(shownToasts.isEmpty());
    ASSERT_TRUE(QFile::remove(library->imagePath(other.id)));
    EXPECT_FALSE(session->saveCaptureToDisk(other));
}

// The quick card's save into a folder that cannot be made went to the default folder unsaid.
TEST_F(Export, SavingAnotherCaptureIntoAFolderThatCannotBeMadeSaysWhereItWent)
{
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    const CaptureItem other = addCapture(QStringLiteral("Other"), {}, 300, 200, 2);
    QFile blocker(root.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    shownToasts.clear();
    const struct Row {
        QString stored;
        bool elsewhere;
    } rows[] = {
        {root.filePath(QStringLiteral("a-file/Saves")), true},
        {root.filePath(QStringLiteral("New/Saves")), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored.toStdString());
        settings->setSaveDirectoryPath(row.stored);
        // Tests as true when the file was written, and carries a message in addition if it went
        // somewhere other than the chosen folder.
        const DiskSaveOutcome saved = session->saveCaptureToDisk(other);
        ASSERT_TRUE(saved);
        const QString used = row.elsewhere ? AppSettings::defaultSaveDirectoryPath() : row.stored;
        // Removing succeeds only if the file is there, so this checks the place and clears it for
        // the next row.
        EXPECT_TRUE(QFile::remove(QDir(used).filePath(QStringLiteral("Other.png"))));
        // Stops the test on a mismatch, since the message is read below without a further check.
        ASSERT_EQ(saved.elsewhere.has_value(), row.elsewhere);
        if (row.elsewhere) {
            QString shown = QDir::cleanPath(used);
            if (shown.startsWith(QDir::homePath()))
                shown = u'~' + shown.mid(QDir::homePath().size());
            // The message is compared as text, with the folder shortened to "~" as in the toasts.
            EXPECT_EQ(saved.elsewhere->text(), L10n::t(L10nKey::toastSavedInOtherFolder,
                                                       {{QStringLiteral("folder"), shown},
                                                        {QStringLiteral("file"), QStringLiteral("Other.png")}}));
        }
    }
    EXPECT_TRUE(shownToasts.isEmpty()) << "the caller tells the user";
}

TEST_F(Export, SavingTheOpenCaptureFromTheTrayReportsItsOutcome)
{
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    const CaptureItem open = openNew(QStringLiteral("Open"));
    EXPECT_TRUE(session->saveCaptureToDisk(open));
    // Unlike a capture that is not open, the open one is saved with the editor's usual toast.
    EXPECT_EQ(lastToast(), savedToast(saveFolder, QStringLiteral("Open.png")));
    QFile::remove(saveFolder + QStringLiteral("/Open.png"));
    // The folder now holds the file's name, so the second save fails and the result must say so.
    QDir().mkpath(saveFolder + QStringLiteral("/Open.png"));
    EXPECT_FALSE(session->saveCaptureToDisk(open));
}

TEST_F(Export, ExportSizeTable)
{
    // Crops and margins are in points, while the expected size is in export pixels. The capture of
    // 1000 x 600 pixels at scale 2 is 500 x 300 points, so the results double at 2x and stay as
    // they are at 1x.
    struct Case {
        const char* name;
        ExportScaleMode scale;
        std::optional<Rect> crop;
        std::optional<Rect> pending; // with the crop tool active
        CanvasExpansion margins;
        Size expected;
    };
    // The pending crop gives 100.4 x 2 = 200.8, so 201, and 50.6 x 2 = 101.2, so 101. Margins add
    // up per direction: 500 + 20 + 40 = 560 and 300 + 10 + 30 = 340. The last crop starts in the
    // corner of the margins, 20 left and 10 above the image, and is valid there: 30 x 2 = 60.
    // Crops that are too narrow or lie outside the canvas are ignored, giving the whole capture.
    const Case cases[] = {
        {"whole capture at 2x", ExportScaleMode::retina2x, {}, {}, {}, Size(1000, 600)},
        {"whole capture at 1x", ExportScaleMode::compact1x, {}, {}, {}, Size(500, 300)},
        {"pending crop rounds halves away",
         ExportScaleMode::retina2x,
         {},
         Rect(10, 10, 100.4, 50.6),
         {},
         Size(201, 101)},
        {"stored crop", ExportScaleMode::compact1x, Rect(0, 0, 120, 80), {}, {}, Size(120, 80)},
        {"crop narrower than 4", ExportScaleMode::compact1x, Rect(0, 0, 3, 80), {}, {}, Size(500, 300)},
        {"crop outside the canvas", ExportScaleMode::compact1x, Rect(600, 400, 50, 50), {}, {}, Size(500, 300)},
        {"margins grow it",
         ExportScaleMode::compact1x,
         {},
         {},
         CanvasExpansion(10, 20, 30, 40, CanvasExpansionFill::dark),
         Size(560, 340)},
        {"a crop in the margin",
         ExportScaleMode::retina2x,
         Rect(-20, -10, 30, 30),
         {},
         CanvasExpansion(10, 20, 0, 0, CanvasExpansionFill::white),
         Size(60, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationDocumentState state;
        state.cropRect = c.crop;
        state.canvasExpansion = c.margins;
        openNew(QStringLiteral("Size"), state, 1000, 600, 2);
        settings->setExportScaleMode(c.scale);
        // The rows share one session, so the crop tool of an earlier row is left first and its
        // pending rectangle cannot count in this one.
        session->setActiveTool(AnnotationTool::select);
        if (c.pending) {
            session->setActiveTool(AnnotationTool::crop);
            // Set after the tool is active and not committed: the size must follow the rectangle
            // while the user is still dragging it.
            session->crop().setRect(c.pending);
        }
        EXPECT_EQ(session->effectiveExportPixelSize(), c.expected);
    }
}

} // namespace
} // namespace quillora::test
