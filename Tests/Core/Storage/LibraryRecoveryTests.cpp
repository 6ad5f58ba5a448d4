// What an interrupted or failed write leaves, and how the next open or the failing operation
// itself deals with it: an index that cannot be written fails the change and keeps the list as
// on disk; leftovers of crashes that the journal proves are removed, every other capture is
// listed; ids listed twice are read once.
#include "LibraryFixture.h"

#include "Storage/LibraryFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quillora;
using namespace quillora::test;

TEST_F(LibraryTest, AnIndexThatCannotBeWrittenFailsEveryChangeAndKeepsTheListAsOnDisk)
{
    QList<QUuid> newIds{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    auto store = openStore([&newIds] { return newIds.takeFirst(); });
    const CaptureItem pinned = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("p"), {}).value();
    ASSERT_TRUE(store->togglePin(pinned.id));
    const CaptureItem plain = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("u"), {}).value();
    const QList<CaptureItem> before = store->items();
    // A folder where the index goes: every index write fails, every other write works.
    ASSERT_TRUE(QFile::remove(indexPath()));
    ASSERT_TRUE(QDir().mkdir(indexPath()));
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);

    const QUuid newId = newIds.first();
    EXPECT_FALSE(store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("n"), {}));
    EXPECT_FALSE(QFile::exists(store->imagePath(newId))) << "the new capture's files are removed again";
    EXPECT_FALSE(
        store->updateDocumentState(plain.id, stateWith({pin(1, 1, QStringLiteral("c"))}), std::nullopt, false));
    EXPECT_FALSE(store->togglePin(plain.id));
    EXPECT_FALSE(store->deleteCapture(plain.id));
    EXPECT_FALSE(store->clearUnpinnedCaptures());
    EXPECT_FALSE(store->pruneExpiredCaptures(1, clock.addYears(1)));
    EXPECT_EQ(ids(store->items()), ids(before));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), files) << "no capture file was removed";
}

TEST_F(LibraryTest, OpeningRemovesOnlyLeftoversItsJournalProvesAndListsEveryOtherCapture)
{
    auto store = openStore();
    const QUuid kept = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("kept"), {})->id;
    const QUuid deletionNotWritten = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("d"), {})->id;
    const LibraryFolder files(folder);
    const auto copyCapture = [&](const QUuid& id, bool withDocument) {
        QFile::copy(store->imagePath(kept), store->imagePath(id));
        if (withDocument)
            QFile::copy(store->stateURL(kept), store->stateURL(id));
    };
    // Unnamed by the index and unmarked: a capture, whatever became of its entry.
    const QUuid unnamed = QUuid::createUuid();
    copyCapture(unnamed, true);
    // A deletion that the index already holds, cut off before the image went.
    const QUuid halfDeleted = QUuid::createUuid();
    copyCapture(halfDeleted, false);
    files.mark(halfDeleted, LibraryFolder::Journal::removing);
    // A new capture cut off before the index named it.
    const QUuid cutOffSave = QUuid::createUuid();
    copyCapture(cutOffSave, true);
    files.mark(cutOffSave, LibraryFolder::Journal::adding);
    // A deletion cut off before the index dropped the entry: nothing was deleted.
    files.mark(deletionNotWritten, LibraryFolder::Journal::removing);
    // Temporary files of interrupted writes, ours and those of Qt's save files.
    const QStringList temporaries{QStringLiteral(".index.json.tmp-Ab12Cd"),
                                  QLatin1Char('.') + LibraryFolder::idText(kept) + QStringLiteral(".json.tmp-x1Y2z3"),
                                  QStringLiteral("index.json.Qa1b2C"),
                                  LibraryFolder::idText(kept) + QStringLiteral("_thumb.png.ZZ9zz9")};
    for (const QString& name : temporaries)
        writeBytes(folder + QLatin1Char('/') + name, "partial");
    // A document without an image is no capture to list, and no leftover of ours: it stays.
    const QUuid documentOnly = QUuid::createUuid();
    QFile::copy(store->stateURL(kept), store->stateURL(documentOnly));

    auto reopened = openStore();
    const QList<QUuid> listed = ids(reopened->items());
    EXPECT_EQ(QSet<QUuid>(listed.cbegin(), listed.cend()), (QSet<QUuid>{kept, deletionNotWritten, unnamed}));
    EXPECT_TRUE(QFile::exists(reopened->imagePath(unnamed)));
    for (const QUuid& id : {halfDeleted, cutOffSave}) {
        EXPECT_FALSE(QFile::exists(reopened->imagePath(id)));
        EXPECT_FALSE(QFile::exists(reopened->stateURL(id)));
    }
    for (const QUuid& id : {halfDeleted, cutOffSave, deletionNotWritten})
        for (const auto journal : {LibraryFolder::Journal::adding, LibraryFolder::Journal::removing})
            EXPECT_FALSE(QFile::exists(files.markerPath(id, journal)));
    for (const QString& name : temporaries)
        EXPECT_FALSE(QFile::exists(folder + QLatin1Char('/') + name)) << name.toStdString();
    EXPECT_TRUE(QFile::exists(reopened->stateURL(documentOnly)));

    // An index with an entry that does not read may have named a cut-off save: it is listed too.
    QJsonArray entries = QJsonDocument::fromJson(fileBytes(indexPath())).array();
    entries.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("not an id")}});
    writeBytes(indexPath(), QJsonDocument(entries).toJson());
    copyCapture(cutOffSave, true);
    files.mark(cutOffSave, LibraryFolder::Journal::adding);
    reopened = openStore();
    EXPECT_TRUE(ids(reopened->items()).contains(cutOffSave));
    EXPECT_TRUE(QFile::exists(reopened->imagePath(cutOffSave)));
    EXPECT_FALSE(QFile::exists(files.markerPath(cutOffSave, LibraryFolder::Journal::adding)))
        << "the index written at the opening names it";
}

TEST_F(LibraryTest, ADocumentSaveTheIndexMissedBringsItsEntryUpToDate)
{
    auto store = openStore();
    const CaptureItem item = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("x"), {}).value();
    const CaptureItem untouched = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("y"), {}).value();
    const LibraryFolder files(folder);
    // What a kill between the document write and the index write leaves: the new document, the
    // old index and the capture's saving marker.
    const QByteArray index = fileBytes(indexPath());
    clock = clock.addDays(2);
    ASSERT_TRUE(store->updateDocumentState(
        item.id, stateWith({pin(1, 1, QStringLiteral(" first ")), pin(2, 2, QString())}), std::nullopt, false));
    EXPECT_FALSE(QFile::exists(files.savingMarkerPath(item.id))) << "a save the index holds is not marked";
    writeBytes(indexPath(), index);
    writeBytes(files.savingMarkerPath(item.id), QByteArray());

    auto reopened = openStore();
    const CaptureItem& refreshed = reopened->items().at(ids(reopened->items()).indexOf(item.id));
    EXPECT_EQ(refreshed.pinCount, 2);
    EXPECT_EQ(refreshed.commentCount, 1);
    EXPECT_EQ(refreshed.searchableComments, QStringLiteral("first"));
    EXPECT_GT(refreshed.updatedAt, reloaded(item).updatedAt);
    EXPECT_EQ(reopened->items().at(ids(reopened->items()).indexOf(untouched.id)), reloaded(untouched));
    // The marker stays until an index holding the refreshed entry is written.
    EXPECT_TRUE(QFile::exists(files.savingMarkerPath(item.id)));
    ASSERT_TRUE(reopened->togglePin(untouched.id));
    EXPECT_FALSE(QFile::exists(files.savingMarkerPath(item.id)));
    EXPECT_EQ(openStore()->items().at(ids(reopened->items()).indexOf(item.id)).pinCount, 2);
}

TEST_F(LibraryTest, AnIdListedTwiceIsReadOnce)
{
    auto store = openStore();
    const QUuid id = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("x"), {})->id;
    QJsonArray entries = QJsonDocument::fromJson(fileBytes(indexPath())).array();
    QJsonObject second = entries.first().toObject();
    second[QStringLiteral("title")] = QStringLiteral("second");
    entries.append(second);
    writeBytes(indexPath(), QJsonDocument(entries).toJson());
    auto reopened = openStore();
    ASSERT_EQ(reopened->items().size(), 1);
    EXPECT_EQ(reopened->items().first().id, id);
    EXPECT_EQ(reopened->items().first().title, QStringLiteral("x"));
}
