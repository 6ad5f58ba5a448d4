// Copying in every mode, saving with and without the dialog, and the export size.
#include "SessionFixture.h"

#include "Export/CommentFormatter.h"
#include "Platform/EncoderBackends.h"
#include "Platform/SystemImageCodec.h"

#include <QFile>
#include <QImageReader>

namespace quillora::test {
namespace {

// Adds to the session fixture a pinned capture and readers for the fake clipboard. The tests drive
// the session and then look at the clipboard, the toasts, the dialog requests and the files
// written.
class Export : public SessionTest {
protected:
    // A 400 x 300 pixel capture at scale 2 with three pins, the second commented.
    CaptureItem openPinned(bool includeComments = true)
    {
        // The third pin's comment is blank. It still counts as a pin, but the copied comments
        // leave it out, so one comment remains and keeps its pin number: "2. Fix the label".
        AnnotationDocumentState state = stateWith(
            {pinAt(20, 20), pinAt(60, 40, QStringLiteral("Fix the label")), pinAt(100, 60, QStringLiteral("  "))});
        // The switch is part of the document state, so it has to be set before the capture is
        // opened with that state.
        state.numberingOptions.includeComments = includeComments;
        return openNew(QStringLiteral("Shot"), state, 400, 300, 2);
    }

    // Comparing this list with the expected flavours checks their order as well as their presence.
    QStringList clipboardTypes() const { return clipboard.contents.mimeTypes(); }

    // Decodes the PNG flavour to measure what was really rendered. Data that does not decode gives
    // a null image, so the size is then 0 x 0.
    QSize clipboardPngSize() const
    {
        return QImage::fromData(clipboard.data(QStringLiteral("image/png")), "PNG").size();
    }
};

// A file that cannot be opened reads as empty bytes, the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The order is part of the expectation. In the rich set the formatted text comes before the image
// and plain text comes last.
const QStringList imageFlavours = {QStringLiteral("image/png"), QStringLiteral("image/tiff")};
const QStringList richFlavours = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                  QStringLiteral("text/html"), QStringLiteral("image/png"),
                                  QStringLiteral("text/plain")};

TEST_F(Export, CopyModesTable)
{
    struct Case {
        CopyMode mode;
        bool includeComments;
        QStringList flavours;
        QString toast;
        bool strip;
    };
    // With comments switched off, the card, rich and two-step modes all come down to a plain image
    // copy with the screenshot toast. The card's toast counts all three pins, while the two-step
    // strip below counts the one pin that has text.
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
        // This runs on top of the SetUp that the test framework already did. The sixth row expects
        // no strip right after the fifth expects one, so what a row leaves behind must be gone
        // before the next starts.
        SetUp();
        openPinned(c.includeComments);
        session->copyToClipboard(c.mode, false);
        EXPECT_EQ(clipboardTypes(), c.flavours);
        EXPECT_EQ(lastToast(), c.toast);
        // Asserted rather than expected because showings[0] is read next, which needs an entry to
        // exist.
        ASSERT_EQ(strip.showings.size(), c.strip ? 1 : 0);
        if (c.strip) {
            EXPECT_EQ(strip.showings[0].commentsText, QStringLiteral("2. Fix the label"));
            EXPECT_EQ(strip.showings[0].commentCount, 1);
        }
    }
}

TEST_F(Export, CopyRendersAtTheExportScaleAndTheCardAddsRows)
{
    openPinned();
    session->copyToClipboard(CopyMode::imageOnly, false);
    // The capture has 400 x 300 pixels at scale 2, so it is 200 x 150 points. The first copy keeps
    // the full pixels, and compact1x gives one pixel per point.
    EXPECT_EQ(clipboardPngSize(), QSize(400, 300));
    settings->setExportScaleMode(ExportScaleMode::compact1x);
    session->copyToClipboard(CopyMode::imageOnly, false);
    EXPECT_EQ(clipboardPngSize(), QSize(200, 150));
    // At this scale the bare image is 150 pixels high, so a greater height can only come from the
    // card.
    session->copyToClipboard(std::nullopt, false); // the default mode: the card below the image
    EXPECT_GT(clipboardPngSize().height(), 150);
}

TEST_F(Export, CopySavesTheDocumentWithAThumbnailFirst)
{
    const CaptureItem item = openPinned();
    // This edit exists only in the open document until the copy saves it: three pins and the
    // rectangle make the four annotations expected in the store.
    session->document()->addAnnotation(rectangleAt(Rect(5, 5, 20, 20)), false);
    // With the old thumbnail removed, finding one afterwards proves that the copy wrote it.
    QFile::remove(library->thumbnailURL(item.id));
    session->copyToClipboard(CopyMode::imageOnly, false);
    EXPECT_EQ(stored(item.id).annotations.size(), 4);
    EXPECT_TRUE(QFile::exists(library->thumbnailURL(item.id)));
}

TEST_F(Export, CopyAndCloseClosesOnlyAfterASuccessfulCopy)
{
    int closes = 0;
    session->setOnRequestCloseWindow([&] { ++closes; });
    // This capture has no pins, so the comments-only default set next leaves nothing to copy.
    openNew(QStringLiteral("No comments"));
    settings->setDefaultCopyMode(CopyMode::commentsOnly);

    session->copyToClipboard(std::nullopt, true);
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastNothingToCopy));
    // The sentinel is still there, so the failed copy did not even clear the clipboard.
    EXPECT_TRUE(clipboard.holdsSentinel());
    // One second is far beyond the 150 ms close delay checked below, so a close wrongly scheduled
    // by the failed copy would have fired by now.
    scheduler.advance(1s);
    EXPECT_EQ(closes, 0);

    session->copyToClipboard(CopyMode::imageOnly, true);
    // The delay is pinned from both sides: nothing at 149 ms, then one close at 149 + 1 = 150 ms.
    // The manual clock makes this exact, with no real waiting.
    scheduler.advance(149ms);
    EXPECT_EQ(closes, 0);
    scheduler.advance(1ms);
    EXPECT_EQ(closes, 1);
}

// Without an open capture, copying and both kinds of saving do nothing: no toast appears, no
// dialog is asked for, and the export size is an empty optional.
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
    // Its comment and its 300 x 200 size differ from the open capture's, so the checks below can
    // tell which of the two was copied.
    const CaptureItem other =
        addCapture(QStringLiteral("Other"), stateWith({pinAt(10, 10, QStringLiteral("stored comment"))}), 300, 200, 2);
    const CaptureItem open = openNew(QStringLiteral("Open"));
    // An unsaved edit. If the tray copy saved the open document, the stored annotations checked
    // below would no longer be empty.
    session->document()->addAnnotation(rectangleAt(Rect(1, 1, 5, 5)), false);
    // The raw bytes are kept so that any rewrite of the stored document that alters it shows up,
    // not just a change in its annotations.
    const QByteArray otherDocument = readAll(library->stateURL(other.id));

    EXPECT_TRUE(session->copyCaptureFromTray(other, CopyMode::richPaste));
    EXPECT_EQ(clipboardTypes(), richFlavours);
    EXPECT_TRUE(clipboard.data(QStringLiteral("text/plain")).contains("stored comment"));
    EXPECT_EQ(clipboardPngSize(), QSize(300, 200));
    EXPECT_EQ(lastToast(),
              L10n::t(L10nKey::toastCopiedFromTray, {{QStringLiteral("mode"), displayName(CopyMode::richPaste)}}));
    EXPECT_EQ(session->currentCaptureID(), open.id);
    EXPECT_TRUE(stored(open.id).annotations.isEmpty()) << "the open document is not saved";
    EXPECT_EQ(readAll(library->stateURL(other.id)), otherDocument);

    // No image: nothing copied, nothing shown, and the caller hears of it.
    shownToasts.clear();
    // Only the image file goes. The capture value is still at hand, so the copy gets as far as
    // loading the picture and fails there.
    ASSERT_TRUE(QFile::remove(library->imagePath(other.id)));
    // Comparing the counter also catches a write that would leave the same contents behind.
    const quint64 changes = clipboard.changeCount();
    EXPECT_FALSE(session->copyCaptureFromTray(other, CopyMode::imageOnly));
    EXPECT_EQ(clipboard.changeCount(), changes);
    EXPECT_TRUE(shownToasts.isEmpty());

    // The open capture copies as the editor does, and a refused write reports failure.
    EXPECT_TRUE(session->copyCaptureFromTray(open, CopyMode::imageOnly));
    // From here the fake clipboard refuses writes, so the same call that just succeeded must
    // return false.
    clipboard.accepts = false;
    EXPECT_FALSE(session->copyCaptureFromTray(open, CopyMode::imageOnly));
}

// Covers where a save without the dialog goes and what it holds. A missing folder is created, and
// comments-only, which has no image of its own, writes the card.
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
        // The random part gives every row its own folder, so a Shot.png from an earlier row cannot
        // satisfy a later one. With "nested" below it, a row that does not create the folder needs
        // two levels made.
        saveFolder = root.filePath(QStringLiteral("Saves-%1/nested").arg(QUuid::createUuid().toString(QUuid::Id128)));
        settings->setSaveDirectoryPath(saveFolder);
        settings->setFileNameTemplate(QStringLiteral("{title}"));
        settings->setDefaultCopyMode(c.defaultMode);
        if (c.folderExists)
            QDir().mkpath(saveFolder);
        // A folder named Shot.png cannot be replaced by a file, which makes the write fail without
        // depending on file permissions.
        if (c.nameTaken)
            QDir().mkpath(saveFolder + QStringLiteral("/Shot.png"));
        openPinned();

        session->saveToDisk(false);

        const QString path = saveFolder + QStringLiteral("/Shot.png");
        if (c.expectWritten) {
            EXPECT_EQ(lastToast(),
                      L10n::t(L10nKey::toastSavedFile, {{QStringLiteral("file"), QStringLiteral("Shot.png")}}));
            const QSize size = QImageReader(path).size();
            // The bare image is exactly 300 pixels high, so anything taller carries the card.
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
    // The crop changes the second picture, so its size shows which save survived: 50 x 50 points
    // at scale 2 are 100 x 100 pixels. One entry in the folder shows that no numbered copy was
    // made.
    session->document()->setCropRect(Rect(0, 0, 50, 50));
    session->saveToDisk(false);
    EXPECT_EQ(QDir(saveFolder).entryList(QDir::Files), QStringList{QStringLiteral("Shot.png")});
    EXPECT_EQ(QImageReader(saveFolder + QStringLiteral("/Shot.png")).size(), QSize(100, 100));
}

// An empty stored path used to resolve against the working folder; one that cannot be made
// falls back to the default folder too.
TEST_F(Export, AnUnusableSaveFolderMeansTheDefaultFolder)
{
    // An ordinary file stands where the second path needs a folder, so "a-file/Saves" cannot be
    // created.
    QFile blocker(root.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    openPinned();
    const QString inDefault = QDir(AppSettings::defaultSaveDirectoryPath()).filePath(QStringLiteral("Shot.png"));
    for (const QString& stored : {QString(), root.filePath(QStringLiteral("a-file/Saves"))}) {
        SCOPED_TRACE(stored.toStdString());
        settings->setSaveDirectoryPath(stored);
        session->saveToDisk(false);
        EXPECT_TRUE(QFile::exists(inDefault));
        EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("Shot.png"))));
        // Removing the file makes the next pass prove its own write and leaves nothing in the
        // default folder.
        ASSERT_TRUE(QFile::remove(inDefault));
    }
}

TEST_F(Export, TheSaveDialogStartsInTheSaveFolderWithTheNameAndOneType)
{
    QDir().mkpath(saveFolder);
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    settings->setExportFormat(ExportImageFormat::jpeg);
    openPinned();

    // No save location has been set on the fake dialogs yet, so this request is answered as a
    // cancel.
    session->saveToDisk(true);
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    // Refers to an element inside the list, so use it only before the next saveToDisk(true), which
    // adds another request and may move the elements.
    const FileDialogs::SaveRequest& request = dialogs.saveRequests[0];
    EXPECT_EQ(QDir(request.directory), QDir(saveFolder));
    EXPECT_EQ(request.fileName, QStringLiteral("Shot.jpg"));
    EXPECT_EQ(request.mimeType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("jpg"));
    EXPECT_TRUE(shownToasts.isEmpty()) << "cancelled: nothing written or shown";
    EXPECT_TRUE(QDir(saveFolder).isEmpty());

    // From now on the fake answers with this path. It lies outside the save folder and has another
    // name, so the file and the toast must follow the dialog's answer rather than the suggestion.
    dialogs.saveLocation = root.filePath(QStringLiteral("Elsewhere.jpg"));
    session->saveToDisk(true);
    EXPECT_EQ(QImageReader(*dialogs.saveLocation).format(), QByteArray("jpeg"));
    EXPECT_EQ(lastToast(),
              L10n::t(L10nKey::toastSavedFile, {{QStringLiteral("file"), QStringLiteral("Elsewhere.jpg")}}));

    // A folder missing from a path picked in the dialog is not created, unlike the configured save
    // folder, so this write fails.
    dialogs.saveLocation = root.filePath(QStringLiteral("no-such-folder/Shot.jpg"));
    session->saveToDisk(true);
    // Filling in an empty reason yields the fixed start of the message. This works as long as the
    // reason stands at the end of the translated text; the length check after it then shows that a
    // reason was added.
    EXPECT_TRUE(
        lastToast().startsWith(L10n::t(L10nKey::toastSaveErrorWithReason, {{QStringLiteral("reason"), QString()}})));
    EXPECT_GT(lastToast().size(),
              L10n::t(L10nKey::toastSaveErrorWithReason, {{QStringLiteral("reason"), QString()}}).size());
}

// A codec that cannot write HEIC, so the encoder falls back to PNG.
class NoHeicCodec final : public ImageCodec {
public:
    // Returning no data for HEIC is what sends the encoder to its fallback; other formats go to
    // the real codec.
    std::optional<QByteArray> encode(const QImage& image, ExportImageFormat format,
                                     std::optional<double> quality) const override
    {
        return format == ExportImageFormat::heic ? std::nullopt : system.encode(image, format, quality);
    }
    // Must agree with encode: it also says no to HEIC, so a caller that asks beforehand and one
    // that just tries reach the same result.
    bool canEncode(ExportImageFormat format) const override
    {
        return format != ExportImageFormat::heic && system.canEncode(format);
    }
    SystemImageCodec system;
};

// A HEIC that fell back to PNG used to be saved as ".heic".
TEST_F(Export, AFallbackEncodingIsNamedByTheFormatWritten)
{
    EncoderBackends backends = EncoderBackends::system();
    backends.codec = std::make_shared<NoHeicCodec>();
    // The replacement is static state that outlives the session, so the test drops it again with
    // std::nullopt at the end.
    EncoderBackends::install(backends);
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    settings->setExportFormat(ExportImageFormat::heic);
    const CaptureItem item = openPinned();

    session->saveToDisk(false);
    EXPECT_TRUE(QFile::exists(saveFolder + QStringLiteral("/Shot.png")));
    EXPECT_FALSE(QFile::exists(saveFolder + QStringLiteral("/Shot.heic")));
    // The dialog is offered the name and type of the fallback too, so the format really written is
    // settled before the dialog is asked.
    session->saveToDisk(true);
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].fileName, QStringLiteral("Shot.png"));
    EXPECT_EQ(dialogs.saveRequests[0].mimeType, QStringLiteral("image/png"));
    EncoderBackends::install(std::nullopt);
}

TEST_F(Export, SavingAnotherCaptureIsSilentAndReportsItsOutcome)
{
    // The date and time in the name come from the capture's creation time in local time, not from
    // the moment of saving. The expected name is therefore fixed, and a later save of this capture
    // aims at the same path.
    settings->setFileNameTemplate(QStringLiteral("{title} {date} {time}"));
    const CaptureItem other = addCapture(QStringLiteral("Other"), {}, 300, 200, 2);
    openNew(QStringLiteral("Open"));
    // Drops whatever opening the captures may have shown, so the checks for silence concern the
    // saves alone.
    shownToasts.clear();

    EXPECT_TRUE(session->saveCaptureToDisk(other));
    const QString expected = QStringLiteral("Other %1 %2.png")
                                 .arg(other.createdAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")),
                                      other.createdAt.toLocalTime().toString(QStringLiteral("HH-mm-ss")));
    EXPECT_EQ(QDir(saveFolder).entryList(QDir::Files), QStringList{expected});
    EXPECT_TRUE(shownToasts.isEmpty());

    // Unwritable: still silent, but the caller learns of it.
    QFile::remove(QDir(saveFolder).filePath(expected));
    // A folder now takes the file's name, which the repeated save computes again, so the write
    // fails.
    QDir().mkpath(QDir(saveFolder).filePath(expected));
    EXPECT_FALSE(session->saveCaptureToDisk(other));
    EXPECT_TRUE(shownToasts.isEmpty());
    // The second way to fail: with the stored image gone there is nothing to encode.
    ASSERT_TRUE(QFile::remove(library->imagePath(other.id)));
    EXPECT_FALSE(session->saveCaptureToDisk(other));
}

// Unlike another capture, the open one is saved as the editor does it, toast included, and the
// result is still returned to the caller.
TEST_F(Export, SavingTheOpenCaptureFromTheTrayReportsItsOutcome)
{
    settings->setFileNameTemplate(QStringLiteral("{title}"));
    const CaptureItem open = openNew(QStringLiteral("Open"));
    EXPECT_TRUE(session->saveCaptureToDisk(open));
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastSavedFile, {{QStringLiteral("file"), QStringLiteral("Open.png")}}));
    QFile::remove(saveFolder + QStringLiteral("/Open.png"));
    QDir().mkpath(saveFolder + QStringLiteral("/Open.png"));
    EXPECT_FALSE(session->saveCaptureToDisk(open));
}

TEST_F(Export, ExportSizeTable)
{
    struct Case {
        const char* name;
        ExportScaleMode scale;
        std::optional<Rect> crop;
        std::optional<Rect> pending; // with the crop tool active
        CanvasExpansion margins;
        Size expected;
    };
    // The capture is 1000 x 600 pixels at scale 2, so 500 x 300 points. The pending crop gives
    // 100.4 x 2 = 200.8 and 50.6 x 2 = 101.2, rounded to 201 x 101. Margins are given as top,
    // left, bottom, right: 500 + 20 + 40 = 560 and 300 + 10 + 30 = 340. The last crop starts at
    // the corner of the margins and keeps its full 30 points, so 60 pixels a side. A crop that is
    // too narrow or lies outside is ignored, and the whole capture counts.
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
        // The rows share one session, so this leaves the crop tool that an earlier row may have
        // turned on.
        session->setActiveTool(AnnotationTool::select);
        if (c.pending) {
            // The tool comes first because a pending crop belongs to the active crop tool. It is
            // never stored in the document here, yet the size must already follow it.
            session->setActiveTool(AnnotationTool::crop);
            session->setPendingCropRect(c.pending);
        }
        EXPECT_EQ(session->effectiveExportPixelSize(), c.expected);
    }
}

} // namespace
} // namespace quillora::test
