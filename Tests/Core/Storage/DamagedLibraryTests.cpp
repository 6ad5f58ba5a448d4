// A library whose index is damaged or gone, or whose folder is moved, deleted or replaced while
// the store runs: no capture is lost, the list is rebuilt from the folder, the user is told once,
// and nothing is written into a folder made anew before the user is told and its lock is taken.
#include "LibraryFixture.h"

#include "Storage/LibraryFolder.h"
#include "Support/ExpectedMatchers.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// Sets compare which captures are present and ignore their order. The list is held in a variable
// because both iterators must come from the same container; two calls to ids() would give
// iterators into two different lists.
QSet<QUuid> idSet(const QList<CaptureItem>& items)
{
    const QList<QUuid> list = ids(items);
    return QSet<QUuid>(list.cbegin(), list.cend());
}

// A sparse file one byte longer than the index may be: large to read, nothing on disk.
void writeOversized(const QString& path)
{
    // The ASSERT macros return from the function they stand in, so a failure here ends this helper
    // and marks the test failed, but the calling test runs on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Extending a file with ftruncate sets its length without writing data, so the test can pass
    // the size limit by one byte at almost no cost.
    ASSERT_EQ(::ftruncate(fd, LibraryFolder::maxIndexBytes + 1), 0);
    ::close(fd);
}

} // namespace

TEST_F(LibraryTest, EveryKindOfDamagedIndexIsRebuiltFromTheCapturesAndNoneIsLostAfterACaptureAndARestart)
{
    // Each entry damages the index at the given path in one way. keptAside says whether the store
    // should then leave the damaged index under a new name; with a missing index there is nothing
    // to keep.
    struct Damage {
        const char* name;
        std::function<void(const QString&)> apply;
        bool keptAside;
    };
    const QList<Damage> damages{
        {"missing", [](const QString& path) { QFile::remove(path); }, false},
        {"empty", [](const QString& path) { writeBytes(path, QByteArray()); }, true},
        {"truncated",
         [](const QString& path) {
             const QByteArray whole = fileBytes(path);
             // Cutting the file in half leaves JSON that ends in the middle and cannot be parsed.
             writeBytes(path, whole.left(whole.size() / 2));
         },
         true},
        {"a folder",
         [](const QString& path) {
             // The file has to go first, since mkdir fails while something else has that name.
             QFile::remove(path);
             QDir().mkdir(path);
         },
         true},
        {"a link to /dev/null",
         [](const QString& path) {
             QFile::remove(path);
             // The first argument is the target and the second the name of the link, so the index
             // path now leads to a device instead of a regular file.
             QFile::link(QStringLiteral("/dev/null"), path);
         },
         true},
        {"over its size cap",
         [](const QString& path) {
             QFile::remove(path);
             writeOversized(path);
         },
         true},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Every round starts from an empty library, so files set aside in an earlier round cannot
        // be counted in this one.
        QDir(folder).removeRecursively();
        auto store = openStore();
        const CaptureItem commented =
            store
                ->saveNewCapture(sampleImage(30, 20), 1, QStringLiteral("c"),
                                 stateWith({pin(1, 1, QStringLiteral(" note ")), pin(2, 2, QString())}))
                .value();
        const QSet<QUuid> earlier{commented.id,
                                  store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("a"), {})->id,
                                  store->saveNewCapture(sampleImage(9, 7), 1, QStringLiteral("b"), {})->id};
        // No notice may be waiting before the damage is done; otherwise the one expected later
        // could have another cause.
        EXPECT_EQ(store->takeNotices(), QList<LibraryNotice>());
        // The store is closed before its index is damaged, so the next one meets the damage while
        // opening.
        store.reset();
        damage.apply(indexPath());

        store = openStore();
        EXPECT_EQ(idSet(store->items()), earlier);
        // The item is looked up by id because the test does not rely on the position a rebuilt
        // list gives it.
        const CaptureItem& rebuilt = store->items().at(ids(store->items()).indexOf(commented.id));
        // With the index unusable, these values have to come from the capture's own files: 30 by
        // 20 from the image, and two pins with one trimmed comment from the saved state.
        EXPECT_EQ(QSize(int(rebuilt.pixelWidth), int(rebuilt.pixelHeight)), QSize(30, 20));
        EXPECT_EQ(rebuilt.pinCount, 2);
        EXPECT_EQ(rebuilt.commentCount, 1);
        EXPECT_EQ(rebuilt.searchableComments, QStringLiteral("note"));
        // Only the relation between the dates is required after a rebuild, not the exact dates the
        // lost index held.
        EXPECT_LE(rebuilt.createdAt, rebuilt.updatedAt);
        EXPECT_EQ(store->takeNotices(), QList<LibraryNotice>{LibraryNotice::recovered});
        EXPECT_EQ(store->takeNotices(), QList<LibraryNotice>()) << "handed out once";
        // The System filter is needed for the link to /dev/null: Qt does not count a device as a
        // file or a folder, and without the flag the entry could be missing from the listing.
        const QStringList aside = QDir(folder).entryList({QStringLiteral("index.json.unreadable-*")},
                                                         QDir::AllEntries | QDir::System | QDir::Hidden);
        EXPECT_EQ(aside.size(), damage.keptAside ? 1 : 0) << aside.join(u' ').toStdString();

        // Saving once more and reopening shows that the rebuilt list is written back: the next
        // start finds the three earlier captures plus this one, and has nothing to recover.
        const QUuid added = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("new"), {})->id;
        store.reset();
        store = openStore();
        EXPECT_EQ(idSet(store->items()), earlier + QSet<QUuid>{added});
        for (const CaptureItem& item : store->items())
            EXPECT_TRUE(store->loadImage(item.id)) << item.title.toStdString();
        EXPECT_EQ(store->takeNotices(), QList<LibraryNotice>()) << "recovered once, not at every start";
    }
}

TEST_F(LibraryTest, AFolderMovedDeletedOrReplacedWhileRunningIsToldThenLockedBeforeAnythingIsWritten)
{
    struct Change {
        const char* name;
        // Does it to the folder; returns the ids of a library put in its place.
        std::function<QSet<QUuid>()> apply;
    };
    // The target sits beside the library folder, so the rename stays within one parent folder.
    const QString elsewhere = folder + QStringLiteral(".moved");
    const QList<Change> changes{
        {"renamed away",
         [&] {
             EXPECT_TRUE(QDir().rename(folder, elsewhere));
             return QSet<QUuid>();
         }},
        {"deleted",
         [&] {
             EXPECT_TRUE(QDir(folder).removeRecursively());
             return QSet<QUuid>();
         }},
        {"replaced by another library",
         [&] {
             EXPECT_TRUE(QDir().rename(folder, elsewhere));
             // The old folder has just been moved, so this store makes a new one at the same path
             // and saves one capture there. It is a temporary and is gone again before the running
             // store writes next.
             return QSet<QUuid>{openStore()->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("other"), {})->id};
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        QDir(folder).removeRecursively();
        QDir(elsewhere).removeRecursively();
        const QUuid newId = QUuid::createUuid();
        bool nextIsNew = false;
        // Ids are random until nextIsNew is set. From then on the next capture gets newId, which
        // the callbacks below know beforehand and use to see whether its image has been written
        // yet.
        auto store = openStore([&] { return nextIsNew ? newId : QUuid::createUuid(); });
        QStringList events;
        QObject::connect(store.get(), &CaptureLibraryStore::noticesPending, [&] {
            // Any notice other than folderReplaced is recorded as "?", so an unexpected one also
            // breaks the comparison of events.
            for (const LibraryNotice notice : store->takeNotices())
                events.append(notice == LibraryNotice::folderReplaced ? QStringLiteral("told") : QStringLiteral("?"));
            if (QFile::exists(store->imagePath(newId)))
                events.append(QStringLiteral("written before told"));
        });
        store->setWriterLock([&] {
            events.append(QStringLiteral("locked"));
            // The lock has to be asked for in a narrow window: the folder must already exist
            // again, but the new capture's image must not be in it yet.
            if (QFile::exists(store->imagePath(newId)) || !QDir(folder).exists())
                events.append(QStringLiteral("locked too late or too early"));
            return true;
        });
        ASSERT_TRUE(store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("one"), {}));
        ASSERT_TRUE(store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("two"), {}));
        const QByteArray oldIndex = fileBytes(indexPath());
        const QSet<QUuid> replacement = change.apply();

        nextIsNew = true;
        ASSERT_TRUE(store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("after"), {}));
        // The exact list also proves that the two saves before the change neither gave a notice
        // nor asked for the lock, and that each happened just once after it.
        EXPECT_EQ(events, (QStringList{QStringLiteral("told"), QStringLiteral("locked")}));
        // For the renamed and the deleted folder this is newId alone; for the replaced one it is
        // newId and the other library's capture. The captures "one" and "two" must be gone from
        // the list in all three cases.
        const QSet<QUuid> expected = replacement + QSet<QUuid>{newId};
        EXPECT_EQ(idSet(store->items()), expected) << "no entry whose files are gone";
        EXPECT_EQ(idSet(openStore()->items()), expected);
        for (const CaptureItem& item : store->items())
            EXPECT_TRUE(store->loadImage(item.id));
        // A deleted folder leaves nothing to compare. After a rename the old index must still have
        // the bytes read before the change, so the store must not have written through to the
        // moved folder.
        if (QDir(elsewhere).exists()) {
            EXPECT_EQ(fileBytes(elsewhere + QStringLiteral("/index.json")), oldIndex)
                << "the moved library is untouched";
        }

        // Later writes go on in the same folder, under the lock already taken.
        events.clear();
        ASSERT_TRUE(store->togglePin(newId));
        EXPECT_EQ(events, QStringList());
    }
}

TEST_F(LibraryTest, AFolderAnotherProgramLocksAfterItWasMadeAnewIsNotWritten)
{
    auto store = openStore();
    ASSERT_TRUE(store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("one"), {}));
    // Returning false stands for a lock that someone else holds. It is set after the first save,
    // so only the write into the new folder depends on it.
    store->setWriterLock([] { return false; });
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));

    const Expected<CaptureItem> saved = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("two"), {});
    ASSERT_THAT(saved, HasError(ErrorCode::libraryFolderTaken));
    // The user is told of the replaced folder even though the save itself was refused.
    EXPECT_EQ(store->takeNotices(), QList<LibraryNotice>{LibraryNotice::folderReplaced});
    // Hidden files are included, so that a leftover whose name begins with a dot would be seen
    // too.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing written there";
    EXPECT_TRUE(store->items().isEmpty());
}

TEST_F(LibraryTest, ALibraryFolderMovedWhileNothingIsWrittenIsToldAtOnce)
{
    // A watch on a folder hears nothing of the folder itself being renamed (Qt asks inotify for
    // no IN_MOVE_SELF there): the user learnt of it at the next capture. The folder above hears it.
    ASSERT_TRUE(openStore()->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("one"), {}));
    // Opened on the library as it stands: no write of its own is still to be heard of.
    auto store = openStore();
    ASSERT_EQ(store->items().size(), 1);
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
    // The folder watch reports through the event loop, which qWaitFor keeps running while it
    // polls; a plain check straight after the rename would come too early. The wait ends as soon
    // as the list is empty, and after ten seconds at the latest.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->items().isEmpty(); }, 10000)) << "the list kept what went";
    EXPECT_EQ(store->takeNotices(), QList<LibraryNotice>{LibraryNotice::folderReplaced});
}

TEST_F(LibraryTest, AFolderMovedAwayIsNoticedWithoutAWriteAndNotMadeAgainUntilOne)
{
    auto store = openStore();
    const QUuid id = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("one"), {})->id;
    bool locked = false;
    // The assignment both records that the lock was asked for and grants it by returning true.
    store->setWriterLock([&] { return locked = true; });
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));

    // The tray's list loses the capture whose files went, and the user is told, without a write.
    QTRY_VERIFY_WITH_TIMEOUT(store->items().isEmpty(), 10000);
    EXPECT_EQ(store->takeNotices(), QList<LibraryNotice>{LibraryNotice::folderReplaced});
    // Noticing the loss must neither make the folder again nor ask for the lock; both wait until
    // there is something to write.
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_FALSE(locked);
    EXPECT_FALSE(store->loadImage(id));

    // Put back, it is the library again.
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".moved"), folder));
    // The check is called directly, so this part does not depend on when the watch reports the
    // folder's return. The list must be read again from the restored folder, and this time no
    // notice is due.
    store->checkFolder();
    EXPECT_EQ(ids(store->items()), QList<QUuid>{id});
    EXPECT_EQ(store->takeNotices(), QList<LibraryNotice>());
}
