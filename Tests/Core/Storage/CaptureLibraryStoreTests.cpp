// The store on a real folder: what it writes, the order it keeps, and what survives a reload.
#include "LibraryFixture.h"

#include "Localization/LocalizationManager.h"
#include "Storage/LibraryFolder.h"
#include "Support/JsonFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <cmath>

using namespace quillora;
using namespace quillora::test;

// Opening a store creates the folder itself but leaves it without an index file, so merely looking
// at a new library writes no list.
TEST_F(LibraryTest, EmptyFolderWritesNoIndexUntilTheFirstChange)
{
    auto store = openStore();
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(store->baseDirectory(), folder);
    EXPECT_FALSE(QFile::exists(indexPath()));
    // Toggling an id that is not in the list returns true although nothing changes, and such a
    // no-op must not bring an index into being either.
    EXPECT_TRUE(store->togglePin(QUuid::createUuid()));
    EXPECT_FALSE(QFile::exists(indexPath()));
}

TEST_F(LibraryTest, DefaultFolderIsUnderTheUserDataFolder)
{
    // The expected path is built from the variable at run time, so the test follows whatever data
    // folder the environment names.
    EXPECT_EQ(CaptureLibraryStore::defaultDirectory(),
              qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quillora/Library"));
}

TEST_F(LibraryTest, SavedCapturesReloadEqualWithWholeSecondDates)
{
    auto store = openStore();
    QSignalSpy changes(store.get(), &CaptureLibraryStore::itemsChanged);
    // The text has spaces around it on purpose: the preview must come back trimmed as "hi", while
    // the stored state must keep the text exactly as given.
    const AnnotationDocumentState stateA = stateWith({pin(5, 5, QStringLiteral(" hi "))});
    const CaptureItem a = store->saveNewCapture(sampleImage(60, 40), 0.5, QStringLiteral("A"), stateA).value();
    clock = clock.addSecs(300);
    // An empty title and no title are different requests. QString() is kept as an empty title,
    // while std::nullopt makes the store supply one, which is why c.title must not be empty below.
    const CaptureItem b = store->saveNewCapture(sampleImage(30, 20), 2, QString(), {}).value();
    clock = clock.addSecs(60);
    const CaptureItem c = store->saveNewCapture(sampleImage(30, 20), 2, std::nullopt, {}).value();
    EXPECT_EQ(changes.count(), 3);

    // The item in memory keeps the 700 milliseconds of the clock. The index holds whole seconds,
    // so the same date reads 10:00:00.000 after a reload; the list from the second store is
    // therefore compared with reloaded() items instead of the originals.
    EXPECT_EQ(a.createdAt, utcTime(2024, 3, 3, 10, 0, 0, 700));
    EXPECT_EQ(a.updatedAt, a.createdAt);
    EXPECT_EQ(a.scaleFactor, 0.5);
    EXPECT_FALSE(a.isPinned);
    EXPECT_EQ(a.pixelWidth, 60);
    EXPECT_EQ(a.pixelHeight, 40);
    EXPECT_EQ(a.commentPreview, QStringLiteral("hi"));
    EXPECT_EQ(b.title, QString());
    EXPECT_FALSE(c.title.isEmpty());
    EXPECT_EQ(ids(store->items()), (QList<QUuid>{c.id, b.id, a.id}));

    const QString idText = LibraryFolder::idText(a.id);
    // File names carry the id in upper case and without braces. On a case-sensitive file system a
    // change of case would leave existing captures unfound.
    EXPECT_EQ(idText, a.id.toString(QUuid::WithoutBraces).toUpper());
    for (const QString& suffix : {QStringLiteral(".png"), QStringLiteral(".json"), QStringLiteral("_thumb.png")})
        EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + idText + suffix)) << suffix.toStdString();
    EXPECT_EQ(store->imagePath(a.id), folder + QLatin1Char('/') + idText + QStringLiteral(".png"));
    const std::optional<QImage> image = store->loadImage(a.id);
    ASSERT_TRUE(image);
    // QImage counts images of different pixel formats as unequal, so the decoded PNG is converted
    // before its pixels are compared.
    EXPECT_EQ(image->convertToFormat(QImage::Format_ARGB32_Premultiplied), sampleImage(60, 40));
    EXPECT_EQ(store->loadDocumentState(a.id), stateA);

    // A second store on the same folder has to get its list from disk, so it shows what was really
    // written and not what the first store holds in memory.
    auto again = openStore();
    const QList<CaptureItem> expected{reloaded(c), reloaded(b), reloaded(a)};
    EXPECT_EQ(again->items(), expected);
    EXPECT_EQ(again->items().at(2).createdAt, utcTime(2024, 3, 3, 10, 0, 0));
}

// The library's PNG says its capture's scale, so a capture dragged or copied out of the library
// folder and opened again comes back at that scale.
TEST_F(LibraryTest, TheImageFileCarriesTheCaptureScaleAsItsResolution)
{
    auto store = openStore();
    for (const double scale : {1.0, 2.0}) {
        const CaptureItem item = store->saveNewCapture(sampleImage(40, 30), scale, QStringLiteral("R"), {}).value();
        const QImage written(store->imagePath(item.id));
        ASSERT_FALSE(written.isNull());
        // PNG resolution is a whole number of dots per metre, so converting back to dots per inch
        // is slightly off and both sides are rounded. At scale 1, 96 dpi is about 3779.5 dots per
        // metre; stored as 3780 it gives 96.012, which rounds to 96. At scale 2 the result is 192.
        EXPECT_EQ(std::lround(written.dotsPerMeterX() * 0.0254), std::lround(96 * scale)) << scale;
        EXPECT_EQ(std::lround(written.dotsPerMeterY() * 0.0254), std::lround(96 * scale)) << scale;
    }
}

TEST_F(LibraryTest, PinnedFirstThenNewestFirstAndEqualKeysKeepTheirOrder)
{
    auto store = openStore();
    const QUuid a = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("A"), {})->id;
    clock = clock.addSecs(300);
    const QUuid b = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("B"), {})->id;
    EXPECT_EQ(ids(store->items()), (QList<QUuid>{b, a}));
    // Pinning lifts the older capture above the newer one. Unpinning must put it back where its
    // creation date belongs, not leave it on top.
    EXPECT_TRUE(store->togglePin(a));
    EXPECT_EQ(ids(store->items()), (QList<QUuid>{a, b}));
    EXPECT_TRUE(store->items().first().isPinned);
    EXPECT_TRUE(store->togglePin(a));
    EXPECT_EQ(ids(store->items()), (QList<QUuid>{b, a}));

    // Three captures within one second: equal after a reload, where the index order decides.
    clock = utcTime(2024, 5, 1, 8, 0, 0, 100);
    // In memory the three dates differ by 400 milliseconds, so the newest, z, comes first by date.
    // Once reloaded all three read 08:00:00, and only the order in which the index lists them can
    // still keep z, y, x.
    const QUuid x = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("X"), {})->id;
    clock = utcTime(2024, 5, 1, 8, 0, 0, 500);
    const QUuid y = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("Y"), {})->id;
    clock = utcTime(2024, 5, 1, 8, 0, 0, 900);
    const QUuid z = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("Z"), {})->id;
    EXPECT_EQ(ids(store->items()), (QList<QUuid>{z, y, x, b, a}));
    auto again = openStore();
    EXPECT_EQ(ids(again->items()), (QList<QUuid>{z, y, x, b, a}));
    // Toggling twice sends a to the top and back, so the list is sorted again while x, y and z
    // have equal keys. A sort that is not stable could shuffle them here.
    EXPECT_TRUE(again->togglePin(a));
    EXPECT_TRUE(again->togglePin(a));
    EXPECT_EQ(ids(again->items()), (QList<QUuid>{z, y, x, b, a}));
}

TEST_F(LibraryTest, UpdateRefreshesDigestAndDateButNotTheOrder)
{
    auto store = openStore();
    const QUuid older = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("old"), {})->id;
    clock = clock.addSecs(10);
    const QUuid newer = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("new"), {})->id;
    clock = clock.addSecs(3600);
    QSignalSpy changes(store.get(), &CaptureLibraryStore::itemsChanged);

    // Two pins but only one with text: both count as annotations and pins, yet only the pin with
    // text counts as a comment. Its text enters the preview and the search text trimmed, as
    // "word".
    const AnnotationDocumentState state = stateWith({pin(1, 1, QStringLiteral("  word  ")), pin(2, 2, QString())});
    EXPECT_TRUE(store->updateDocumentState(older, state, std::nullopt, true));
    // Only a lower bound is checked, so the store may signal more than once for one update.
    EXPECT_GE(changes.count(), 1);
    // The edited capture is still second although its update date is now an hour later than the
    // other's creation: the order goes by creation date. The reference points into the store's own
    // list, so it is read before anything else changes that list.
    const CaptureItem& item = store->items().at(1);
    EXPECT_EQ(item.id, older);
    EXPECT_EQ(item.updatedAt, clock);
    EXPECT_EQ(item.annotationCount, 2);
    EXPECT_EQ(item.pinCount, 2);
    EXPECT_EQ(item.commentCount, 1);
    EXPECT_EQ(item.commentPreview, QStringLiteral("word"));
    EXPECT_EQ(item.searchableComments, QStringLiteral("word"));
    EXPECT_EQ(ids(store->items()), (QList<QUuid>{newer, older}));
    EXPECT_EQ(store->loadDocumentState(older), state);
    EXPECT_EQ(openStore()->items().at(1).updatedAt, JsonFormat::wholeSeconds(clock));
}

TEST_F(LibraryTest, UpdateForAnUnknownIdWritesNothing)
{
    auto store = openStore();
    ASSERT_TRUE(store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("x"), {}));
    // The index bytes are taken before the call, so that even a rewrite with different content
    // shows up. The refused update also carries an image, and neither that nor the state may leave
    // a file under the unknown id.
    const QByteArray index = fileBytes(indexPath());
    const QUuid stranger = QUuid::createUuid();
    EXPECT_FALSE(
        store->updateDocumentState(stranger, stateWith({pin(1, 1, QStringLiteral("c"))}), sampleImage(8, 8), true));
    EXPECT_TRUE(filesStartingWith(folder, LibraryFolder::idText(stranger)).isEmpty());
    EXPECT_EQ(fileBytes(indexPath()), index);
}

TEST_F(LibraryTest, DeleteRemovesFilesEvenOfUnlistedIdsAndRewritesTheIndex)
{
    auto store = openStore();
    const QUuid kept = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("kept"), {})->id;
    const QUuid gone = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("gone"), {})->id;
    EXPECT_TRUE(store->deleteCapture(gone));
    EXPECT_EQ(ids(store->items()), QList<QUuid>{kept});
    EXPECT_TRUE(filesStartingWith(folder, LibraryFolder::idText(gone)).isEmpty());

    // This id was never listed and has only a lone state file, and the index is removed as well.
    // Deletion must therefore work from the id's file names and not from the list, and a later
    // open must show just the kept capture.
    const QUuid stray = QUuid::createUuid();
    writeBytes(folder + QLatin1Char('/') + LibraryFolder::idText(stray) + QStringLiteral(".json"), "{}");
    QFile::remove(indexPath());
    EXPECT_TRUE(store->deleteCapture(stray));
    EXPECT_TRUE(filesStartingWith(folder, LibraryFolder::idText(stray)).isEmpty());
    EXPECT_EQ(ids(openStore()->items()), QList<QUuid>{kept});
}

TEST_F(LibraryTest, DuplicateIsAnIndependentCaptureTitledAsACopy)
{
    // The copy suffix is translated, so the language is fixed to English before titles are
    // compared. The manager is shared by the whole process.
    LocalizationManager::shared().applyPreference(AppLanguagePreference::specific(AppLanguage::en));
    auto store = openStore();
    const CaptureItem original = store
                                     ->saveNewCapture(sampleImage(20, 10), 0.5, QStringLiteral("Shot"),
                                                      stateWith({pin(1, 1, QStringLiteral("c"))}))
                                     .value();
    EXPECT_TRUE(store->togglePin(original.id));
    // The original's state file is made unreadable to show that duplication still succeeds. The
    // copy then starts with no annotations, although the original was saved with one pin.
    writeBytes(store->stateURL(original.id), "{ damaged");
    clock = clock.addSecs(5);

    const Expected<std::optional<CaptureItem>> duplicated = store->duplicateCapture(original.id);
    // The result has two layers: the outer one tells whether an error occurred, the inner one
    // whether there was anything to copy. Both must be checked before the item is read.
    ASSERT_TRUE(duplicated && *duplicated);
    const std::optional<CaptureItem> copy = *duplicated;
    EXPECT_NE(copy->id, original.id);
    EXPECT_EQ(copy->title, QStringLiteral("Shot (copy)"));
    EXPECT_EQ(copy->scaleFactor, 0.5);
    EXPECT_FALSE(copy->isPinned);
    EXPECT_EQ(copy->createdAt, clock);
    EXPECT_EQ(copy->annotationCount, 0);
    EXPECT_EQ(store->loadDocumentState(copy->id), AnnotationDocumentState());
    // The copy is five seconds newer, but the original is pinned and stays first. The pin itself
    // is not copied.
    EXPECT_EQ(ids(store->items()), (QList<QUuid>{original.id, copy->id}));
    const Expected<std::optional<CaptureItem>> second = store->duplicateCapture(copy->id);
    ASSERT_TRUE(second && *second);
    EXPECT_EQ((*second)->title, QStringLiteral("Shot (copy) (copy)"));

    // An unknown id is not an error: the call succeeds with an empty inner value. A listed capture
    // whose image file is gone is treated the same way, and the list must not grow.
    EXPECT_FALSE(store->duplicateCapture(QUuid::createUuid()).value());
    QFile::remove(store->imagePath(original.id));
    const qsizetype count = store->items().size();
    EXPECT_FALSE(store->duplicateCapture(original.id).value());
    EXPECT_EQ(store->items().size(), count);
}

TEST_F(LibraryTest, ThumbnailFallsBackToTheFullImage)
{
    auto store = openStore();
    const QUuid id = store->saveNewCapture(sampleImage(400, 100), 1, QStringLiteral("t"), {})->id;
    ASSERT_TRUE(store->loadThumbnail(id));
    // The thumbnail is scaled down with its proportions kept: 400 by 100 times 0.8 gives 320 by
    // 80. The size thus tells which file answered in the checks that follow, since the full image
    // is still 400 wide.
    EXPECT_EQ(store->loadThumbnail(id)->size(), QSize(320, 80));
    QFile::remove(store->thumbnailURL(id));
    EXPECT_EQ(store->loadThumbnail(id)->size(), QSize(400, 100));
    // A thumbnail that exists but cannot be decoded must fall back just like a missing one.
    writeBytes(store->thumbnailURL(id), "not a png");
    EXPECT_EQ(store->loadThumbnail(id)->size(), QSize(400, 100));
    // With the image gone and only the broken thumbnail left, there is nothing to fall back to and
    // both loads return empty.
    QFile::remove(store->imagePath(id));
    EXPECT_FALSE(store->loadThumbnail(id));
    EXPECT_FALSE(store->loadImage(id));
}
