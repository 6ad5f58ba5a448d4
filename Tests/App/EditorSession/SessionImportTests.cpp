// Images from the clipboard, dropped data, files and the open dialog.
#include "SessionFixture.h"

#include "Storage/ImageImportService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <algorithm>

namespace quillora::test {
namespace {

// Fixture for the import tests. An import call only starts the read, so each test first waits,
// through imageReadSettles() or until isImportingFiles() turns false, and only then looks at the
// library, the open capture and the toasts. Checking earlier would see the state from before the
// import.
class Import : public SessionTest {
protected:
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        // The file lies under the fixture's root folder. QFile closes and flushes when it goes out
        // of scope, so the bytes are on disk before the caller passes the path on.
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
        // Comments are off so that the quick comment test can tell that the import itself switched
        // them on.
        options.includeComments = false;
        settings->setDefaultNumberingOptions(options);
        return options;
    }
};

TEST_F(Import, ClipboardImageSavesTheOpenCaptureAndOpensTheNewOne)
{
    // A gets an annotation but is never saved explicitly, so the one annotation found in the store
    // below can only have come from the import saving A before leaving it.
    const CaptureItem a = openNew(QStringLiteral("A"));
    session->document()->addAnnotation(rectangleAt(Rect(1, 1, 10, 10)), false);
    const NumberingOptions defaults = customDefaults();
    // The defaults were changed after A was opened, so the new capture can match them only by
    // reading the settings at import time. This is also the one image built with the extra
    // argument 144, and the one whose scale factor is checked.
    clipboard.replaceFromOutside(pngItem(pngBytes(solidImage(120, 80), 144)));

    ASSERT_TRUE(session->importFromClipboard(false));
    ASSERT_TRUE(imageReadSettles());

    EXPECT_EQ(stored(a.id).annotations.size(), 1) << "the capture left was saved";
    ASSERT_EQ(library->items().size(), 2);
    // New captures go to the front of the library, so the first item is the import and A is the
    // second. The size is asserted beforehand because constFirst() needs a list that isn't empty.
    const CaptureItem b = library->items().constFirst();
    EXPECT_EQ(session->currentCaptureID(), b.id);
    EXPECT_EQ(b.title, L10n::t(L10nKey::importFromClipboardTitle));
    EXPECT_EQ(session->scaleFactor(), 2);
    EXPECT_EQ(session->document()->numberingOptions(), defaults) << "the settings' defaults, not a blank document's";
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastPastedFromClipboard));
}

TEST_F(Import, QuickCommentFromTheClipboardIncludesCommentsWhateverTheDefaults)
{
    // With comments off by default, the true passed to importFromClipboard has to override that
    // one option.
    customDefaults();
    clipboard.replaceFromOutside(pngItem(pngBytes(solidImage(50, 50))));
    ASSERT_TRUE(session->importFromClipboard(true));
    ASSERT_TRUE(imageReadSettles());
    EXPECT_EQ(session->activeTool(), AnnotationTool::numberedPin);
    EXPECT_TRUE(session->showCommentsSidebar());
    EXPECT_TRUE(session->document()->numberingOptions().includeComments);
    // Checks the stored copy as well as the open document, since an override made only in memory
    // would be lost on reopening.
    EXPECT_TRUE(stored(*session->currentCaptureID()).numberingOptions.includeComments);
}

TEST_F(Import, FailuresAndTheirToasts)
{
    // Stays open through all the failures below, and its id is compared at the end.
    const CaptureItem open = openNew(QStringLiteral("Open"));

    // Nothing on the clipboard but the sentinel text.
    ASSERT_TRUE(session->importFromClipboard(false));
    // The call above returned true although there is no image to find: true means that a read was
    // started, and the failure shows up only once it has settled.
    ASSERT_TRUE(imageReadSettles());
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastNoClipboardImage));

    // Undecodable dropped data: no toast at all.
    shownToasts.clear();
    // Data that can't be decoded is still accepted here, and the read then ends silently. The
    // toasts were cleared first, so the one from the clipboard step can't be mistaken for a new
    // one.
    ASSERT_TRUE(session->importFromData(QByteArrayLiteral("not an image"), std::nullopt, false));
    ASSERT_TRUE(imageReadSettles());
    EXPECT_TRUE(shownToasts.isEmpty());

    // A library that cannot write: the library folder is replaced by a file.
    ASSERT_TRUE(QDir(library->baseDirectory()).removeRecursively());
    // With a plain file where the folder was, nothing can be created beneath that path. Unlike
    // removed write permissions, this also fails for a privileged user.
    QFile blocker(library->baseDirectory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    clipboard.replaceFromOutside(pngItem(pngBytes(solidImage(20, 20))));
    ASSERT_TRUE(session->importFromClipboard(false));
    ASSERT_TRUE(imageReadSettles());
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastImportFailed));
    // The same failure through dropped data. Its image is valid, so it is the saving that fails,
    // and the open capture must survive this route too.
    ASSERT_TRUE(session->importFromData(pngBytes(solidImage(20, 20)), std::nullopt, false));
    ASSERT_TRUE(imageReadSettles());
    EXPECT_EQ(session->currentCaptureID(), open.id) << "the editor keeps what it had open";
}

TEST_F(Import, DroppedDataIsTitledAsGivenOrAsAnImport)
{
    // Without a title the capture falls back to the default import title, while the second import
    // below keeps the one it is given.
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
        int expectedCount;
        // Compared only when expectedCount is above zero; otherwise the test expects that no
        // capture is open.
        QString expectedOpenTitle;
        QString expectedToast;
    };
    // Only the last suffix is cut from a title, so "Diagram.final.png" becomes "Diagram.final".
    // The content decides what counts as an image: notes.png holds text and is skipped, so three
    // paths give a count of 2 and "three" is opened. A single import names its title in the toast,
    // two give the count, and none, even from an empty list, gives the failure toast.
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
        // Each row counts from an empty library: the second expects exactly 2 after the first has
        // already imported 1. The fixture is therefore set up again for every row.
        SetUp();
        QStringList paths;
        for (const QString& file : c.files) {
            // mid(4) drops the "png:" marker, so "png:one.png" is written as one.png. The name
            // "missing" yields a path that is never written.
            if (file.startsWith(QStringLiteral("png:")))
                paths.append(writeFile(file.mid(4), pngBytes(solidImage(40, 30))));
            else if (file == QStringLiteral("missing"))
                paths.append(root.filePath(QStringLiteral("missing.png")));
            else
                paths.append(writeFile(file, QByteArrayLiteral("plain text")));
        }
        session->importFromPaths(paths, false);
        // qWaitFor runs the event loop while it waits, which the import needs in order to advance.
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
    // The same path 400 times: repeats are imported each time and not merged. With last.png added
    // here and once more below, the total is 400 + 1 + 1 = 402.
    QStringList paths(400, one);
    paths.append(writeFile(QStringLiteral("last.png"), pngBytes(solidImage(10, 6))));
    session->importFromPaths(paths, false);
    // No event has been processed since the call, so the import must be marked as running while
    // the library is still empty.
    EXPECT_TRUE(session->isImportingFiles());
    EXPECT_TRUE(library->items().isEmpty()) << "nothing is decoded on the caller's turn";

    // Paths given while it runs join it.
    session->importFromPaths({paths.constLast()}, false);
    // Each turn of the event loop saves at most the couple of images decoded ahead.
    qsizetype mostSavedInOneTurn = 0;
    QElapsedTimer wall;
    wall.start();
    // The time limit turns a stalled import into a failed assertion below instead of an endless
    // loop.
    while (session->isImportingFiles() && wall.elapsed() < 120000) {
        // Counting on both sides of a single processEvents() call gives the captures saved in that
        // turn alone.
        const qsizetype before = library->items().size();
        QCoreApplication::processEvents();
        mostSavedInOneTurn = std::max(mostSavedInOneTurn, library->items().size() - before);
        QThread::msleep(1);
    }
    ASSERT_FALSE(session->isImportingFiles());
    EXPECT_LE(mostSavedInOneTurn, 2) << "the event loop kept turning";
    EXPECT_EQ(library->items().size(), 402);
    EXPECT_EQ(session->currentTitle(), QStringLiteral("last"));
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastImportedCount, {{QStringLiteral("count"), 402}}));
    // The running count differs from toast to toast, so "@" takes its place and the text is split
    // there. A toast matches if it starts with the part before the mark and ends with the part
    // after it, whatever the number between. The total of 402 also shows that the path added
    // midway was counted in.
    const QString progress = L10n::t(L10nKey::toastImportProgress,
                                     {{QStringLiteral("count"), QStringLiteral("@")}, {QStringLiteral("total"), 402}});
    const bool progressShown = std::any_of(shownToasts.begin(), shownToasts.end(), [&](const QString& toast) {
        return toast.startsWith(progress.section(u'@', 0, 0)) && toast.endsWith(progress.section(u'@', 1));
    });
    EXPECT_TRUE(progressShown) << shownToasts.join(u'|').toStdString();
}

TEST_F(Import, OpenDialogAsksForImagesAndImportsTheChoice)
{
    // No files have been set for the fake dialog yet, so this first request ends like a cancelled
    // one.
    session->openFileDialog();
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(dialogs.openRequests[0].title, L10n::t(L10nKey::importOpenPanelTitle));
    EXPECT_EQ(dialogs.openRequests[0].mimeTypes, ImageImportService::supportedContentTypes());
    EXPECT_TRUE(dialogs.openRequests[0].allowsMultipleSelection);
    EXPECT_TRUE(shownToasts.isEmpty()) << "a cancelled dialog does nothing";
    EXPECT_TRUE(library->items().isEmpty());

    // The next dialog answers with this file, which then goes through the same waiting as any
    // other file import.
    dialogs.filesToOpen = {writeFile(QStringLiteral("Chosen.png"), pngBytes(solidImage(40, 30)))};
    session->openFileDialog();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session->isImportingFiles(); }, 5000));
    EXPECT_EQ(session->currentTitle(), QStringLiteral("Chosen"));
}

} // namespace
} // namespace quillora::test
