// Damaged and unwritable libraries: what the store shows, and that nothing on disk is lost.
#include "LibraryFixture.h"

#include "Localization/LocalizationManager.h"
#include "Storage/LibraryFolder.h"
#include "Support/ExpectedMatchers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <cmath>
#include <limits>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// The tests damage or block a library folder on disk, open a store on it through the fixture, and
// compare items, results and raw file bytes. entryJson builds index entries by hand, and
// ReadOnlyFolder blocks changes for one scope by way of setReadOnly. Several tests open a further
// store on the same folder, because only that shows what a restart would read. Bytes are taken
// before the step under test and compared after it, so even a rewrite with the same meaning would
// be noticed.
QJsonObject entryJson(const QUuid& id, const QString& title)
{
    return QJsonObject{
        {QStringLiteral("id"), LibraryFolder::idText(id)},
        {QStringLiteral("createdAt"), QStringLiteral("2024-03-03T09:05:07Z")},
        {QStringLiteral("updatedAt"), QStringLiteral("2024-03-03T09:05:07Z")},
        {QStringLiteral("title"), title},
        {QStringLiteral("pixelWidth"), 8},
        {QStringLiteral("pixelHeight"), 8},
    };
}

// Makes the folder refuse new, renamed and removed entries, also for root (which ignores the
// permission bits): the immutable attribute. False when this file system cannot do that.
bool setReadOnly(const QString& folder, bool readOnly)
{
    ::chmod(QFile::encodeName(folder).constData(), readOnly ? 0555 : 0755);
    // Permission bits already bind an ordinary user, so the attribute is touched for root alone.
    // Nothing is verified here for that user; ReadOnlyFolder::holds finds out by trying.
    if (::geteuid() != 0)
        return true;
    // A directory cannot be opened for writing, and a read-only descriptor is enough for the two
    // ioctl calls.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    // FS_IOC_SETFLAGS replaces the whole set, so the current flags are read first and one bit is
    // changed. With 0x80000 set, blocking writes 0x80010 and unblocking brings back 0x80000.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Ties the block to a scope. The destructor also runs when GTEST_SKIP or a failed ASSERT returns
// early from the test; a folder left blocked would refuse the removal of its entries, which the
// fixture's temporary folder needs at the end.
class ReadOnlyFolder {
public:
    // The body uses m_folder because the parameter has already been moved from.
    explicit ReadOnlyFolder(QString folder) : m_folder(std::move(folder)) { m_active = setReadOnly(m_folder, true); }
    ~ReadOnlyFolder() { setReadOnly(m_folder, false); }
    // The folder really refuses a new file.
    bool holds() const
    {
        QFile probe(m_folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            // A successful open has created the file, so it is removed again and cannot turn up in
            // a later listing of the folder.
            probe.remove();
            return false;
        }
        // A failed probe alone is not enough: for root the attribute must have been set as well.
        return m_active;
    }

private:
    QString m_folder;
    bool m_active = false;
};

} // namespace

// Three entries meet two images: one entry reads, one lacks its title, and one has an id that is
// no UUID. Two items result, since the entry without a title still has an image under its id,
// while "nope" names no file.
TEST_F(LibraryTest, AnIndexWithUnreadableEntriesKeepsTheRestAndIsKeptAsideBeforeTheRewrite)
{
    // The fixture only works out the path, so the folder has to be made before images can be saved
    // into it.
    QDir().mkpath(folder);
    const QUuid good = QUuid::createUuid();
    const QUuid noTitle = QUuid::createUuid();
    for (const QUuid& id : {good, noTitle})
        sampleImage(8, 8).save(folder + QLatin1Char('/') + LibraryFolder::idText(id) + QStringLiteral(".png"));
    // The empty title is only a filler: the key is taken out, so the entry has no title at all.
    QJsonObject broken = entryJson(noTitle, QString());
    broken.remove(QStringLiteral("title"));
    QJsonObject badId = entryJson(good, QStringLiteral("bad id"));
    badId.insert(QStringLiteral("id"), QStringLiteral("nope"));
    // The broken entry stands first, so a reader that gave up at the first fault would lose the
    // good one behind it.
    const QByteArray original =
        QJsonDocument(QJsonArray{broken, entryJson(good, QStringLiteral("good")), badId}).toJson();
    writeBytes(indexPath(), original);

    // The entry that does not read is rebuilt from its capture's files; the index is rewritten
    // at once, after a copy of it is kept.
    auto store = openStore();
    ASSERT_EQ(store->items().size(), 2);
    const CaptureItem& kept = store->items().at(ids(store->items()).indexOf(good));
    EXPECT_EQ(kept.title, QStringLiteral("good"));
    EXPECT_TRUE(ids(store->items()).contains(noTitle));
    const QStringList aside = filesStartingWith(folder, QStringLiteral("index.json.unreadable-"));
    ASSERT_EQ(aside.size(), 1);
    // The stamp comes from the fixture clock, 10:00:00.700 UTC, with the milliseconds dropped.
    EXPECT_EQ(aside.first(), QStringLiteral("index.json.unreadable-20240303T100000Z"));
    EXPECT_EQ(fileBytes(folder + QLatin1Char('/') + aside.first()), original);
    EXPECT_EQ(openStore()->items(), store->items());

    // Kept once: the rewritten index reads whole, so later writes need no copy.
    EXPECT_TRUE(store->togglePin(good));
    // The stores read the fixture's clock through a lambda, so this moves time for them too. A
    // second copy would now be stamped 100100Z and raise the count instead of hiding under the
    // first name.
    clock = clock.addSecs(60);
    auto again = openStore();
    EXPECT_TRUE(again->togglePin(good));
    EXPECT_EQ(filesStartingWith(folder, QStringLiteral("index.json.unreadable-")).size(), 1);
}

TEST_F(LibraryTest, AnIndexThatDoesNotReadAtAllIsKeptAsideToo)
{
    // The first text breaks off in the middle; the second is valid JSON with an object where the
    // index has a list.
    for (const QByteArray& damaged : {QByteArray("[{\"id\": "), QByteArray("{\"not\": \"a list\"}")}) {
        // The clock stands still between rounds, so a copy left from the first round would spoil
        // the count in the second.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        writeBytes(indexPath(), damaged);
        auto store = openStore();
        EXPECT_TRUE(store->items().isEmpty());
        const QUuid id = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("new"), {})->id;
        const QStringList aside = filesStartingWith(folder, QStringLiteral("index.json.unreadable-"));
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(fileBytes(folder + QLatin1Char('/') + aside.first()), damaged);
        ASSERT_EQ(openStore()->items().size(), 1);
        EXPECT_EQ(openStore()->items().first().id, id);
    }

    // An index that cannot even be opened is moved aside rather than replaced.
    QDir(folder).removeRecursively();
    // This creates a folder named index.json, which cannot be opened as a file.
    QDir().mkpath(indexPath());
    auto store = openStore();
    ASSERT_TRUE(store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("new"), {}));
    // filesStartingWith lists plain files only, so zero is right here: what was moved aside is a
    // folder, and the next check looks for it among folders.
    EXPECT_EQ(filesStartingWith(folder, QStringLiteral("index.json.unreadable-")).size(), 0);
    EXPECT_TRUE(QDir(folder)
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .first()
                    .startsWith(QStringLiteral("index.json.unreadable-")));
    EXPECT_EQ(openStore()->items().size(), 1);
}

TEST_F(LibraryTest, ADamagedDocumentOpensEmptyAndIsMovedAsideBeforeASave)
{
    const QUuid id = openStore()->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("x"), {})->id;
    const QByteArray damaged = "{\"annotations\": [{\"kind\": \"from a newer version\"}]}";
    // The copy must not depend on an earlier load having noticed the damage, so the save is tried
    // with and without one.
    for (bool openedFirst : {true, false}) {
        writeBytes(folder + QLatin1Char('/') + LibraryFolder::idText(id) + QStringLiteral(".json"), damaged);
        // Copies from the round before are removed. The dot at the end of the prefix keeps the
        // document itself out of the match.
        for (const QString& name : filesStartingWith(folder, LibraryFolder::idText(id) + QStringLiteral(".json.")))
            QFile::remove(folder + QLatin1Char('/') + name);
        auto store = openStore();
        if (openedFirst) {
            EXPECT_EQ(store->loadDocumentState(id), AnnotationDocumentState());
        }
        const AnnotationDocumentState state = stateWith({pin(1, 1, QStringLiteral("kept"))});
        EXPECT_TRUE(store->updateDocumentState(id, state, std::nullopt, false));
        const QStringList aside =
            filesStartingWith(folder, LibraryFolder::idText(id) + QStringLiteral(".json.unreadable-"));
        ASSERT_EQ(aside.size(), 1) << openedFirst;
        EXPECT_EQ(fileBytes(folder + QLatin1Char('/') + aside.first()), damaged);
        EXPECT_EQ(store->loadDocumentState(id), state);
        // A readable document is replaced in place: no further copies.
        EXPECT_TRUE(store->updateDocumentState(id, {}, std::nullopt, false));
        // A fresh store knows nothing of the earlier save and must judge the document from disk
        // again.
        EXPECT_TRUE(openStore()->updateDocumentState(id, state, std::nullopt, false));
        EXPECT_EQ(filesStartingWith(folder, LibraryFolder::idText(id) + QStringLiteral(".json.unreadable-")).size(), 1);
    }
}

TEST_F(LibraryTest, AnEntryWithoutItsImageIsDroppedButItsFilesAndIndexLineStay)
{
    auto store = openStore();
    const QUuid kept = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("kept"), {})->id;
    const QUuid lost = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("lost"), {})->id;
    QFile::remove(store->imagePath(lost));
    // Taken after the image is gone, so these bytes still list both captures.
    const QByteArray index = fileBytes(indexPath());

    auto reopened = openStore();
    ASSERT_EQ(reopened->items().size(), 1);
    EXPECT_EQ(reopened->items().first().id, kept);
    EXPECT_TRUE(QFile::exists(reopened->stateURL(lost)));
    EXPECT_TRUE(QFile::exists(reopened->thumbnailURL(lost)));
    // Opening alone leaves the index untouched here; the first write, togglePin below, is what
    // drops the line.
    EXPECT_EQ(fileBytes(indexPath()), index);
    EXPECT_TRUE(reopened->togglePin(kept));
    EXPECT_FALSE(fileBytes(indexPath()).contains(LibraryFolder::idText(lost).toLatin1()));
    // The rewrite that dropped the entry kept the index it read.
    const QStringList aside = filesStartingWith(folder, QStringLiteral("index.json.unreadable-"));
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(fileBytes(folder + QLatin1Char('/') + aside.first()), index);
}

TEST_F(LibraryTest, AReadOnlyFolderLosesNothingAndReportsEveryFailedSave)
{
    auto store = openStore();
    const CaptureItem item = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("x"), {}).value();
    const QByteArray index = fileBytes(indexPath());
    const QByteArray document = fileBytes(store->stateURL(item.id));
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    // With the clock a day on, an updatedAt changed by a failed call would differ from the one in
    // item.
    clock = clock.addDays(1);
    {
        ReadOnlyFolder readOnly(folder);
        if (!readOnly.holds())
            GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
        const Expected<CaptureItem> saved = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("y"), {});
        EXPECT_THAT(saved, HasError(ErrorCode::fileOperation));
        EXPECT_FALSE(
            store->updateDocumentState(item.id, stateWith({pin(1, 1, QStringLiteral("c"))}), std::nullopt, true));
        EXPECT_EQ(store->items(), QList<CaptureItem>{item});
        EXPECT_FALSE(store->duplicateCapture(item.id));
        // Nothing can be changed: the capture stays as it is, as a restart would show it.
        EXPECT_FALSE(store->togglePin(item.id));
        EXPECT_FALSE(store->clearUnpinnedCaptures());
        EXPECT_FALSE(store->deleteCapture(item.id));
        // Compared again after the pin, clear and delete attempts, so a change left in memory by
        // one of them would show.
        EXPECT_EQ(store->items(), QList<CaptureItem>{item});
    }
    // Equal listings also rule out half-written files left behind by the failed saves.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), files);
    EXPECT_EQ(fileBytes(indexPath()), index);
    EXPECT_EQ(fileBytes(store->stateURL(item.id)), document);
    // The fixture clock carries 700 ms while the index keeps whole seconds, hence reloaded()
    // before the comparison.
    EXPECT_EQ(openStore()->items(), QList<CaptureItem>{reloaded(item)});
}

TEST_F(LibraryTest, ADocumentThatCannotBeWrittenLeavesTheEntryAsItWas)
{
    auto store = openStore();
    const CaptureItem item = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("x"), {}).value();
    const QByteArray index = fileBytes(indexPath());
    QFile::remove(store->stateURL(item.id));
    // A folder under the document's name makes the write fail for root too, without blocking the
    // rest of the library.
    QDir().mkpath(store->stateURL(item.id));
    clock = clock.addDays(1);
    // Attached after the first save, so it counts signals of the failed update alone.
    QSignalSpy changes(store.get(), &CaptureLibraryStore::itemsChanged);
    EXPECT_FALSE(store->updateDocumentState(item.id, stateWith({pin(1, 1, QStringLiteral("c"))}), std::nullopt, true));
    EXPECT_EQ(store->items(), QList<CaptureItem>{item});
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(fileBytes(indexPath()), index);
}

TEST_F(LibraryTest, ASaveThatFailsPartWayRemovesWhatItWrote)
{
    const QUuid id = QUuid::createUuid();
    // The fixed id makes the file paths known before the save, which is needed to block one of
    // them.
    auto store = openStore([id] { return id; });
    // The document's name is taken by a folder, so its write fails after the image's.
    QDir().mkpath(store->stateURL(id));
    const Expected<CaptureItem> saved = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("x"), {});
    EXPECT_FALSE(saved);
    EXPECT_FALSE(QFile::exists(store->imagePath(id)));
    EXPECT_FALSE(QFile::exists(store->thumbnailURL(id)));
    EXPECT_FALSE(QFile::exists(indexPath()));
    EXPECT_TRUE(store->items().isEmpty());
}

TEST_F(LibraryTest, AnImageThatDoesNotEncodeFailsWithTheLibraryError)
{
    // The error is compared with its message text, so the language is set first.
    LocalizationManager::shared().applyPreference(AppLanguagePreference::specific(AppLanguage::en));
    auto store = openStore();
    // A null QImage has no pixels to encode.
    const Expected<CaptureItem> saved = store->saveNewCapture(QImage(), 2, QStringLiteral("x"), {});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), Error(ErrorCode::libraryEncodePng, QStringLiteral("Failed to encode capture PNG")));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(LibraryTest, AScaleWithoutJsonFormDoesNotStopIndexWrites)
{
    auto store = openStore();
    const CaptureItem item =
        store->saveNewCapture(sampleImage(8, 8), std::numeric_limits<double>::quiet_NaN(), QStringLiteral("x"), {})
            .value();
    EXPECT_EQ(item.scaleFactor, 1);
    // NaN is not equal even to itself, so an item that kept it could not pass this comparison.
    EXPECT_EQ(openStore()->items(), QList<CaptureItem>{reloaded(item)});
}
