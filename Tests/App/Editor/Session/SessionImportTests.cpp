// Images from the clipboard, dropped data, files and the open dialog.
#include "SessionFixture.h"

#include "Platform/DecodeBudget.h"
#include "Platform/HeifEncoder.h"
#include "Platform/Portal/PortalScreenshot.h"
#include "Storage/ImageImportService.h"
#include "Support/ExpectedMatchers.h"
#include "Support/ImageBombs.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>

#include <sys/resource.h>

namespace quillora::test {
namespace {

// Each test works in the fixture's temporary root folder. A repeated SetUp() makes a new library
// and session there, but files written by writeFile and the contents of the fake clipboard stay as
// they were.
class Import : public SessionTest {
protected:
    // Writes a file under the temporary root, replacing one of the same name. The local QFile
    // closes on return, so the bytes are flushed before the caller hands the path to an import.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = root.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Numbering defaults that differ from a blank document's, with comments off.
    NumberingOptions customDefaults()
    {
        NumberingOptions options(NumberingStyle::uppercaseLetters, 5, PinBadgeShape::capsule, PinBadgeSize::large);
        // Comments are off here so that a test can tell a document that took these defaults from
        // one where the import turned comments on by itself.
        options.includeComments = false;
        // The settings are what an import reads its numbering from, so this has to run before the
        // import starts. The options are returned for comparison with the new document.
        settings->setDefaultNumberingOptions(options);
        return options;
    }
};

TEST_F(Import, ClipboardImageSavesTheOpenCaptureAndOpensTheNewOne)
{
    const CaptureItem a = openNew(QStringLiteral("A"));
    // Added to the live document without asking for a save. The annotation can reach the library
    // only if the session saves the outgoing capture before it switches to the imported one.
    session->document()->addAnnotation(rectangleAt(Rect(1, 1, 10, 10)), false);
    const NumberingOptions defaults = customDefaults();
    clipboard.replaceFromOutside(pngItem(pngBytes(solidImage(120, 80), 144)));

    // True means that a read was started, not that an image was found. Saving, opening and the
    // toast come later, so each check below has to wait for imageReadSettles().
    ASSERT_TRUE(session->importFromClipboard(false));
    ASSERT_TRUE(imageReadSettles());

    EXPECT_EQ(stored(a.id).annotations.size(), 1) << "the capture left was saved";
    ASSERT_EQ(library->items().size(), 2);
    const CaptureItem b = library->items().constFirst();
    EXPECT_EQ(session->currentCaptureID(), b.id);
    EXPECT_EQ(b.title, L10n::t(L10nKey::importFromClipboardTitle));
    // 144 dpi is stored in the PNG as 5669 dots per metre, twice the usual 72 dpi, so the 120 x 80
    // pixel image is opened at scale 2.
    EXPECT_EQ(session->scaleFactor(), 2);
    EXPECT_EQ(session->document()->numberingOptions(), defaults) << "the settings' defaults, not a blank document's";
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastPastedFromClipboard));
}

// A large clipboard image is decoded on a worker while the main thread goes on: here its decode
// waits for room in the budget, held by the test, while a timer of the main thread fires; given
// room, it lands in the editor as asked.
TEST_F(Import, AClipboardImageIsDecodedOffTheMainThreadAndLandsInTheEditor)
{
    const QImage large = solidImage(2048, 1536);
    clipboard.replaceFromOutside(pngItem(pngBytes(large)));
    // Takes up the whole budget: a size of 1 x capacity/4 pixels at 4 bytes each comes to exactly
    // the capacity. It sits in an optional so that the test can give it back midway with reset().
    std::optional<DecodeBudget::Admission> full(
        DecodeBudget::shared().tryAdmit(QSize(1, int(DecodeBudget::defaultCapacityBytes / 4))).value());
    ASSERT_TRUE(session->importFromClipboard(false));
    bool fired = false;
    // A zero timer fires only when the main thread gets back to its event loop, so it would stay
    // unfired if the import blocked this thread while waiting for room.
    QTimer::singleShot(0, [&] { fired = true; });
    // Both conditions are needed: the timer shows that the main thread is running, and the waiting
    // count shows that the decode has really reached the budget. Without the second, the checks
    // below could run before the worker had started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired && DecodeBudget::shared().waiting() == 1; }, 20000))
        << "the main thread went on while the image waited to be decoded";
    EXPECT_TRUE(session->isReadingImage());
    EXPECT_TRUE(library->items().isEmpty());
    // Gives the room back, which lets the queued decode go ahead. Were it still held, the wait on
    // the next line would run into its ten second limit.
    full.reset();
    ASSERT_TRUE(imageReadSettles());
    ASSERT_EQ(library->items().size(), 1);
    EXPECT_EQ(session->currentCaptureID(), library->items().constFirst().id);
    ASSERT_TRUE(session->baseImage());
    EXPECT_EQ(session->baseImage()->size(), large.size());
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastPastedFromClipboard));
}

// An imported image opens as decoded instead of being decoded again from its new file, and is
// what that file reads back as: pixels, format and resolution.
TEST_F(Import, AnImportedImageOpensAsItsFileReadsBack)
{
    QImage translucent = solidImage(60, 40);
    // One fully transparent pixel is enough to make the alpha channel matter, so this row cannot
    // be treated as an opaque image.
    translucent.setPixel(3, 3, qRgba(0, 0, 0, 0));
    QImage grey(60, 40, QImage::Format_Grayscale8);
    grey.fill(90);
    struct Row {
        const char* what;
        QImage image;
        int dpi;
    };
    const Row rows[] = {
        {"opaque RGBA at 2x", solidImage(60, 40), 144},
        {"translucent RGBA", translucent, 72},
        {"RGB", solidImage(60, 40).convertToFormat(QImage::Format_RGB32), 72},
        {"grey, read back", grey, 144},
    };
    // The rows share one session and library. Each import becomes the current capture, so the
    // checks compare the image just opened with the file saved under that same id.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clipboard.replaceFromOutside(pngItem(pngBytes(row.image, row.dpi)));
        ASSERT_TRUE(session->importFromClipboard(false));
        ASSERT_TRUE(imageReadSettles());
        ASSERT_TRUE(session->baseImage());
        // Loads the picture again through the library, as a later opening of the capture would, to
        // compare it with the one the editor already holds.
        const std::optional<QImage> saved = library->loadImage(*session->currentCaptureID());
        ASSERT_TRUE(saved);
        EXPECT_EQ(session->baseImage()->format(), saved->format());
        EXPECT_EQ(*session->baseImage(), *saved);
        // Comparing two QImages with == does not take the resolution into account, so it is
        // checked separately. A difference here would show up as a capture that changes its scale
        // when reopened.
        EXPECT_EQ(session->baseImage()->dotsPerMeterX(), saved->dotsPerMeterX());
        EXPECT_EQ(session->baseImage()->colorSpace(), saved->colorSpace());
    }
}

TEST_F(Import, QuickCommentFromTheClipboardIncludesCommentsWhateverTheDefaults)
{
    // The defaults have comments off, so the true values expected at the end can come only from
    // the quick comment flag passed to the import.
    customDefaults();
    clipboard.replaceFromOutside(pngItem(pngBytes(solidImage(50, 50))));
    ASSERT_TRUE(session->importFromClipboard(true));
    ASSERT_TRUE(imageReadSettles());
    EXPECT_EQ(session->activeTool(), AnnotationTool::numberedPin);
    EXPECT_TRUE(session->view().showCommentsSidebar());
    EXPECT_TRUE(session->document()->numberingOptions().includeComments);
    // The stored state is checked as well as the live document: the switch has to be in the
    // library by the time the read settles, with no save asked for by the test.
    EXPECT_TRUE(stored(*session->currentCaptureID()).numberingOptions.includeComments);
}

TEST_F(Import, FailuresAndTheirToasts)
{
    // An open capture is needed for the last check, which expects a failed import to leave the
    // editor on it.
    const CaptureItem open = openNew(QStringLiteral("Open"));

    // Nothing on the clipboard but the sentinel text.
    ASSERT_TRUE(session->importFromClipboard(false));
    // An empty-handed clipboard is not refused up front: the call above still returns true, and
    // the failure shows as a toast once the read has settled.
    ASSERT_TRUE(imageReadSettles());
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastNoClipboardImage));

    // Undecodable dropped data: no toast at all.
    shownToasts.clear();
    ASSERT_TRUE(session->importFromData(QByteArrayLiteral("not an image"), std::nullopt, false));
    ASSERT_TRUE(imageReadSettles());
    EXPECT_TRUE(shownToasts.isEmpty());

    // A library that cannot write: a folder stands where the index goes. (A library folder
    // that goes away takes its captures out of the list, the open one too.)
    const QString index = library->baseDirectory() + QStringLiteral("/index.json");
    // The file has to go first, since mkdir fails on a name already taken. A folder in its place
    // blocks writing even when the tests run as root, which taking away write permission would
    // not.
    ASSERT_TRUE(QFile::remove(index));
    ASSERT_TRUE(QDir().mkdir(index));
    clipboard.replaceFromOutside(pngItem(pngBytes(solidImage(20, 20))));
    ASSERT_TRUE(session->importFromClipboard(false));
    ASSERT_TRUE(imageReadSettles());
    // The toast list was cleared before the undecodable data, which added none, so this text must
    // come from the import that could not be saved.
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastImportFailed));
    ASSERT_TRUE(session->importFromData(pngBytes(solidImage(20, 20)), std::nullopt, false));
    ASSERT_TRUE(imageReadSettles());
    EXPECT_EQ(session->currentCaptureID(), open.id) << "the editor keeps what it had open";
}

TEST_F(Import, DroppedDataIsTitledAsGivenOrAsAnImport)
{
    // Without a title the capture gets the default import title. The second call passes one, which
    // is used as it stands.
    ASSERT_TRUE(session->importFromData(pngBytes(solidImage(30, 30)), std::nullopt, false));
    ASSERT_TRUE(imageReadSettles());
    EXPECT_EQ(session->currentTitle(), L10n::t(L10nKey::importDefaultImportTitle));
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastImageImported));
    ASSERT_TRUE(
        session->importFromData(pngBytes(solidImage(30, 30)), L10n::t(L10nKey::importDroppedImageTitle), false));
    ASSERT_TRUE(imageReadSettles());
    EXPECT_EQ(session->currentTitle(), L10n::t(L10nKey::importDroppedImageTitle));
}

TEST_F(Import, FilesTable)
{
    struct Case {
        const char* name;
        QStringList files; // "png:<name>" is an image, anything else a text file
        // The number of files that should end up in the library, which can be lower than the
        // number given. In the second case three paths go in, the text file named notes.png is
        // skipped, and 2 are saved with "three" open. One import is announced by its title,
        // several by their count.
        int expectedCount;
        QString expectedOpenTitle;
        QString expectedToast;
    };
    const Case cases[] = {
        {"two dots in the name",
         {QStringLiteral("png:Diagram.final.png")},
         1,
         QStringLiteral("Diagram.final"),
         L10n::t(L10nKey::toastOpenedFile, {{QStringLiteral("title"), QStringLiteral("Diagram.final")}})},
        {"the second is not an image",
         {QStringLiteral("png:one.png"), QStringLiteral("notes.png"), QStringLiteral("png:three.png")},
         2,
         QStringLiteral("three"),
         L10n::t(L10nKey::toastImportedCount, {{QStringLiteral("count"), 2}})},
        {"none readable",
         {QStringLiteral("readme.txt"), QStringLiteral("missing")},
         0,
         {},
         L10n::t(L10nKey::toastOpenFileFailed)},
        {"empty list", {}, 0, {}, L10n::t(L10nKey::toastOpenFileFailed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs again for each row, on top of the call gtest makes itself, to give an empty library
        // and an empty toast list. The files of earlier rows stay in the root folder, so
        // "missing.png" must not be a name that another row writes.
        SetUp();
        QStringList paths;
        // A "png:" entry loses its four-character prefix and is written as a real image. "missing"
        // yields a path with no file behind it. Other names get plain text whatever their suffix,
        // so the content and not the name decides whether they import.
        for (const QString& file : c.files) {
            if (file.startsWith(QStringLiteral("png:")))
                paths.append(writeFile(file.mid(4), pngBytes(solidImage(40, 30))));
            else if (file == QStringLiteral("missing"))
                paths.append(root.filePath(QStringLiteral("missing.png")));
            else
                paths.append(writeFile(file, QByteArrayLiteral("plain text")));
        }
        session->importFromPaths(paths, false);
        // The import runs on later turns of the event loop, so the wait has to turn it. For lists
        // with nothing to read it still has to end, with the failure toast.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !session->isImportingFiles(); }, 5000));
        EXPECT_EQ(library->items().size(), c.expectedCount);
        EXPECT_EQ(lastToast(), c.expectedToast);
        if (c.expectedCount > 0)
            EXPECT_EQ(session->currentTitle(), c.expectedOpenTitle);
        else
            EXPECT_FALSE(session->currentCaptureID());
    }
}

// A file manager handing over a large selection: the call returns at once, the files come in
// in order on later turns of the event loop with a progress toast, and the last one is opened.
TEST_F(Import, ManyFilesComeInInOrderWithoutHoldingTheEventLoop)
{
    const QString one = writeFile(QStringLiteral("one.png"), pngBytes(solidImage(12, 8)));
    // The same path 400 times must give 400 captures, as repeats are not merged. With last.png
    // that makes 401, and the path added during the run brings the total to 402.
    QStringList paths(400, one);
    paths.append(writeFile(QStringLiteral("last.png"), pngBytes(solidImage(10, 6))));
    session->importFromPaths(paths, false);
    EXPECT_TRUE(session->isImportingFiles());
    EXPECT_TRUE(library->items().isEmpty()) << "nothing is decoded on the caller's turn";

    // Paths given while it runs join it.
    session->importFromPaths({paths.constLast()}, false);
    // Each turn of the event loop saves at most the couple of images decoded ahead.
    qsizetype mostSavedInOneTurn = 0;
    QElapsedTimer wall;
    wall.start();
    // The loop is turned by hand, not with qWaitFor, so that the library can be counted around
    // each single turn. The time limit ends a stuck import, which the assertion after the loop
    // then reports.
    while (session->isImportingFiles() && wall.elapsed() < 120000) {
        const qsizetype before = library->items().size();
        QCoreApplication::processEvents();
        // Keeps the largest growth seen in one turn. An import that saved everything in a single
        // turn would show up as several hundred here, although its final count would be right.
        mostSavedInOneTurn = std::max(mostSavedInOneTurn, library->items().size() - before);
        QThread::msleep(1);
    }
    ASSERT_FALSE(session->isImportingFiles());
    EXPECT_LE(mostSavedInOneTurn, 2) << "the event loop kept turning";
    EXPECT_EQ(library->items().size(), 402);
    EXPECT_EQ(session->currentTitle(), QStringLiteral("last"));
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastImportedCount, {{QStringLiteral("count"), 402}}));
    // The count in a progress toast depends on timing, so "@" stands in for it. The text is then
    // split there, and a toast matches if it begins with the part before and ends with the part
    // after. The total of 402 also shows that the joined path was counted in.
    const QString progress = L10n::t(L10nKey::toastImportProgress,
                                     {{QStringLiteral("count"), QStringLiteral("@")}, {QStringLiteral("total"), 402}});
    const bool progressShown = std::any_of(shownToasts.begin(), shownToasts.end(), [&](const QString& toast) {
        return toast.startsWith(progress.section(u'@', 0, 0)) && toast.endsWith(progress.section(u'@', 1));
    });
    EXPECT_TRUE(progressShown) << shownToasts.join(u'|').toStdString();
}

TEST_F(Import, OpenDialogAsksForImagesAndImportsTheChoice)
{
    // The fake dialog has no files to hand back yet, which stands for a cancelled dialog. The
    // request itself is still recorded and can be examined.
    session->openFileDialog();
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(dialogs.openRequests[0].title, L10n::t(L10nKey::importOpenPanelTitle));
    EXPECT_EQ(dialogs.openRequests[0].mimeTypes, ImageImportService::supportedContentTypes());
    EXPECT_TRUE(dialogs.openRequests[0].allowsMultipleSelection);
    EXPECT_TRUE(shownToasts.isEmpty()) << "a cancelled dialog does nothing";
    EXPECT_TRUE(library->items().isEmpty());

    dialogs.filesToOpen = {writeFile(QStringLiteral("Chosen.png"), pngBytes(solidImage(40, 30)))};
    session->openFileDialog();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session->isImportingFiles(); }, 5000));
    EXPECT_EQ(session->currentTitle(), QStringLiteral("Chosen"));
}

// Dropped data and clipboard images are decoded on another thread: the call returns before
// anything is saved, and a second request while one is read is dropped, never stacked.
TEST_F(Import, DroppedDataAndClipboardImagesAreReadOffTheMainThread)
{
    const QByteArray png = pngBytes(solidImage(300, 200));
    clipboard.replaceFromOutside(pngItem(png));
    // The order matters: pasting onto the canvas needs an open capture, and it lands on the one
    // made by the row before it.
    const struct {
        const char* what;
        std::function<bool()> start;
    } roads[] = {
        {"dropped data", [&] { return session->importFromData(png, std::nullopt, false); }},
        {"paste as a new capture", [&] { return session->importFromClipboard(false); }},
        {"paste onto the canvas", [&] { return session->pasteImageOntoCurrentCanvas(); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        const qsizetype before = library->items().size();
        ASSERT_TRUE(road.start());
        EXPECT_TRUE(session->isReadingImage());
        EXPECT_EQ(library->items().size(), before) << "nothing decoded on the caller's turn";
        // These run while the road's own read is still under way, as no event loop has turned
        // since it started. Both must return false and leave nothing queued, or the total of two
        // captures after the loop would be higher.
        EXPECT_FALSE(session->importFromClipboard(false)) << "one image read at a time";
        EXPECT_FALSE(session->importFromData(png, std::nullopt, false));
        ASSERT_TRUE(imageReadSettles());
    }
    EXPECT_EQ(library->items().size(), 2) << "two new captures; the third pasted onto the second";
    // The pasted image is an annotation on the open capture, which is why the third road adds
    // nothing to the library.
    EXPECT_EQ(session->document()->annotations().size(), 1);
}

namespace {

// On Linux this is the peak memory use of the process in kilobytes. The peak never goes down, so
// the difference between two readings tells how far it was pushed up in between, even if the
// memory has been freed again.
long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// A few kilobytes that declare 30000 x 30000 pixels (3.6 GB decoded), on every road an image
// comes in by: refused before any pixel is allocated, in "too large" terms where the road
// reports an error, and nothing is made of them.
TEST_F(Import, ImagesDeclaringMorePixelsThanTheCapAreRefusedOnEveryRoad)
{
    struct Bomb {
        const char* what;
        QByteArray bytes;
        QString mimeType;
    };
    QFile mng(QStringLiteral(QUILLORA_SOURCE_DIR "/Fuzz/ImageImport/corpus/claims-16384.mng"));
    ASSERT_TRUE(mng.open(QIODevice::ReadOnly));
    // MNG's reader cannot tell the size before decoding; the image claims 16384 x 16384.
    QList<Bomb> bombs{{"PNG", pngClaiming(30000, 30000), QStringLiteral("image/png")},
                      {"MNG", mng.readAll(), QStringLiteral("image/x-mng")}};
    // The HEIC row takes part only where the encoder is available; elsewhere the table runs with
    // the other two.
    if (HeifEncoder::isAvailable())
        bombs.append({"HEIC grid", heicGridClaiming(30000, 30000), QStringLiteral("image/heic")});
    for (const Bomb& bomb : bombs) {
        // Keeps the inputs under 32 KiB, so a large rise in memory could not be put down to the
        // file's own bytes.
        ASSERT_LT(bomb.bytes.size(), 32 * 1024) << bomb.what;
        const struct {
            const char* what;
            std::function<void(const QString& path)> bring;
        } roads[] = {
            {"a file opened, or handed over by a second launch",
             [&](const QString& path) {
                 // The direct decode comes first because it gives the exact error code. The
                 // session reports the same file only with its general failure toast.
                 const Expected<ImportedImage> direct = ImageImportService::decodeFile(path);
                 ASSERT_THAT(direct, HasError(ErrorCode::importTooLarge));
                 session->importFromPaths({path}, false);
                 ASSERT_TRUE(QTest::qWaitFor([&] { return !session->isImportingFiles(); }, 10000));
                 EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastOpenFileFailed));
             }},
            {"a file listed on the clipboard",
             [&](const QString& path) {
                 // Only the file's address is on the clipboard, so the session has to open the
                 // file itself. Lines of a text/uri-list end in a carriage return and a line feed.
                 ClipboardItem item;
                 item.add(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(path).toEncoded() + "\r\n");
                 clipboard.replaceFromOutside(item);
                 ASSERT_TRUE(session->importFromClipboard(false));
                 ASSERT_TRUE(imageReadSettles());
                 EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastNoClipboardImage));
             }},
            {"data on the clipboard",
             [&](const QString&) {
                 ClipboardItem item;
                 item.add(bomb.mimeType, bomb.bytes);
                 clipboard.replaceFromOutside(item);
                 ASSERT_TRUE(session->importFromClipboard(false));
                 ASSERT_TRUE(imageReadSettles());
                 EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastNoClipboardImage));
             }},
            {"dropped data",
             [&](const QString&) {
                 // Nothing is asserted about a toast here; the checks shared by the roads, on
                 // time, memory and the empty library, cover this one.
                 ASSERT_TRUE(session->importFromData(bomb.bytes, std::nullopt, false));
                 ASSERT_TRUE(imageReadSettles());
             }},
            {"the screenshot portal's picture",
             [&](const QString& path) {
                 // Goes straight to the reader of the portal's answer, without a session, by
                 // giving it a result map whose uri names the file.
                 const Expected<QImage> shot = PortalScreenshot::readAnswer(
                     {{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}}, QDateTime::currentDateTimeUtc());
                 EXPECT_THAT(shot, HasError(ErrorCode::screenshotTooLarge));
             }},
        };
        // An ASSERT that fails inside a road returns from that lambda only, so the shared checks
        // below still run and the remaining roads are still tried.
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(bomb.what) + " as " + road.what);
            // Clears the toasts and the library, so that a failure toast seen after a road was
            // raised by that road and not by the one before.
            SetUp();
            // The suffix is the part of the MIME type after the slash, so image/png gives bomb.png
            // and image/x-mng gives bomb.x-mng.
            const QString path = writeFile(QStringLiteral("bomb.") + bomb.mimeType.section(u'/', 1), bomb.bytes);
            // Read after the set-up and the writing of the file, so that their memory is not
            // counted against the road.
            const long peakBefore = peakResidentKilobytes();
            QElapsedTimer elapsed;
            elapsed.start();
            road.bring(path);
            EXPECT_LT(elapsed.elapsed(), 5000);
            // The limit is 256 MiB, well below what decoding would take: 16384 x 16384 pixels at 4
            // bytes each are 1 GiB, and 30000 x 30000 are 3.6 GB.
            EXPECT_LT(peakResidentKilobytes() - peakBefore, 256 * 1024) << "no room made for the pixels";
            EXPECT_TRUE(library->items().isEmpty());
        }
    }
}

} // namespace
} // namespace quillora::test
