// A start on a library whose index was cut short or lost, with retention on or off: no pinned
// capture is lost, the entries read whole keep their titles, and pin and title kept beside each
// capture come back without the index. The start is the program's: a new store on the folder,
// then the sweep of unpinned captures older than the retention policy's days.
#include "LibraryFixture.h"

#include "Storage/LibraryFolder.h"
#include "Support/ImageBombs.h"

#include <QDir>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace quillora;
using namespace quillora::test;

namespace {

enum class Kind { pinnedOld, unpinnedOld, pinnedNew };

struct Capture {
    QUuid id;
    Kind kind;
    QString title;
};

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::pinnedOld: return "pinned old";
    case Kind::unpinnedOld: return "unpinned old";
    case Kind::pinnedNew: return "pinned new";
    }
    return "";
}

// Sets a file's modification time, as if it had been written then.
void setFileTime(const QString& path, const QDateTime& time)
{
    if (!QFileInfo::exists(path))
        return;
    const std::int64_t ms = time.toMSecsSinceEpoch();
    const timespec times[2] = {{ms / 1000, 0}, {ms / 1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

std::optional<CaptureItem> entryOf(const CaptureLibraryStore& store, const QUuid& id)
{
    for (const CaptureItem& item : store.items())
        if (item.id == id)
            return item;
    return std::nullopt;
}

} // namespace

class RetentionAfterDamageTest : public LibraryTest {
protected:
    // Two captures of each kind, saved and pinned as the user would, their files dated as old as
    // their kind says.
    QList<Capture> makeLibrary()
    {
        QList<Capture> captures;
        auto store = openStore();
        int number = 0;
        for (const Kind kind : {Kind::pinnedOld, Kind::unpinnedOld, Kind::pinnedNew, Kind::pinnedOld, Kind::unpinnedOld,
                                Kind::pinnedNew}) {
            const QDateTime when = kind == Kind::pinnedNew ? now.addDays(-1) : now.addDays(-66);
            clock = when.addSecs(number);
            const QString title = QStringLiteral("%1 %2").arg(QLatin1String(kindName(kind))).arg(++number);
            const CaptureItem item = store->saveNewCapture(sampleImage(12, 8), 1, title, {}).value();
            if (kind != Kind::unpinnedOld) {
                EXPECT_TRUE(store->togglePin(item.id));
            }
            captures.append({item.id, kind, title});
        }
        store.reset();
        const LibraryFolder files(folder);
        for (qsizetype i = 0; i < captures.size(); ++i) {
            const QDateTime when =
                (captures[i].kind == Kind::pinnedNew ? now.addDays(-1) : now.addDays(-66)).addSecs(i);
            for (const QString& path : {files.imagePath(captures[i].id), files.statePath(captures[i].id),
                                        files.thumbnailPath(captures[i].id)})
                setFileTime(path, when);
        }
        clock = now;
        return captures;
    }

    // What the program does at its start: opens the library and sweeps it by the retention
    // policy's days (0 is off).
    std::unique_ptr<CaptureLibraryStore> start(int retentionDays)
    {
        auto store = openStore();
        if (retentionDays > 0) {
            EXPECT_TRUE(store->pruneExpiredCaptures(retentionDays, now));
        }
        return store;
    }

    QDateTime now = utcTime(2024, 6, 1, 12, 0, 0);
};

TEST_F(RetentionAfterDamageTest, NoPinnedCaptureIsLostAndTitlesStayWhateverBecameOfTheIndex)
{
    struct Damage {
        const char* name;
        std::function<void(const QString&)> apply;
        // Entries that stay whole, of six.
        bool whole;
    };
    const auto cutAt = [](double fraction) {
        return [fraction](const QString& path) {
            const QByteArray bytes = fileBytes(path);
            writeBytes(path, bytes.left(qsizetype(bytes.size() * fraction)));
        };
    };
    const QList<Damage> damages{
        {"intact", [](const QString&) {}, true},
        {"cut at 90 %", cutAt(0.9), false},
        {"cut at 50 %", cutAt(0.5), false},
        {"cut at 10 %", cutAt(0.1), false},
        {"cut before its last byte",
         [](const QString& path) {
             const QByteArray bytes = fileBytes(path);
             writeBytes(path, bytes.left(bytes.size() - 1));
         },
         false},
        {"missing", [](const QString& path) { QFile::remove(path); }, false},
    };
    for (const int retention : {0, 7}) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(testing::Message() << damage.name << ", retention " << retention);
            QDir(folder).removeRecursively();
            const QList<Capture> captures = makeLibrary();
            damage.apply(indexPath());

            auto store = start(retention);
            for (const Capture& capture : captures) {
                SCOPED_TRACE(capture.title.toStdString());
                const std::optional<CaptureItem> entry = entryOf(*store, capture.id);
                // Only an index read whole is swept at once; a rebuilt list waits for the next start.
                const bool swept = retention > 0 && capture.kind == Kind::unpinnedOld && damage.whole;
                ASSERT_EQ(entry.has_value(), !swept);
                if (!entry)
                    continue;
                EXPECT_EQ(entry->isPinned, capture.kind != Kind::unpinnedOld);
                EXPECT_EQ(entry->title, capture.title);
            }

            // The next start reads the index written at the rebuild: now the sweep takes the old
            // unpinned captures, and only them.
            store.reset();
            store = start(retention);
            for (const Capture& capture : captures) {
                SCOPED_TRACE(capture.title.toStdString());
                const std::optional<CaptureItem> entry = entryOf(*store, capture.id);
                ASSERT_EQ(entry.has_value(), retention == 0 || capture.kind != Kind::unpinnedOld);
                if (entry) {
                    EXPECT_EQ(entry->isPinned, capture.kind != Kind::unpinnedOld);
                    EXPECT_EQ(entry->title, capture.title);
                }
            }
        }
    }
}

TEST_F(RetentionAfterDamageTest, EntriesBeforeTheDamageKeepTheirDatesAndTheRestGetTheirFiles)
{
    const QList<Capture> captures = makeLibrary();
    const QList<CaptureItem> before = openStore()->items();
    const QByteArray whole = fileBytes(indexPath());
    // Cut inside the last entry: the five before it are whole.
    writeBytes(indexPath(), whole.left(whole.lastIndexOf("\"annotationCount\"")));
    auto store = openStore();
    ASSERT_EQ(store->items().size(), captures.size());
    for (qsizetype i = 0; i + 1 < before.size(); ++i)
        EXPECT_EQ(entryOf(*store, before[i].id), before[i]) << i;
    const CaptureItem& last = before.last();
    const std::optional<CaptureItem> rebuilt = entryOf(*store, last.id);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->title, last.title);
    EXPECT_EQ(rebuilt->isPinned, last.isPinned);
    EXPECT_EQ(rebuilt->createdAt, last.createdAt) << "the image's date";
}

TEST_F(RetentionAfterDamageTest, ACaptureWhosePinNothingTellsIsNeverSwept)
{
    // Captures of an older version have nothing beside them: once their index is gone, their pin
    // is not known, and it stays not known in later starts until the user sets it.
    const QList<Capture> captures = makeLibrary();
    const LibraryFolder files(folder);
    for (const Capture& capture : captures)
        ASSERT_TRUE(QFile::remove(files.entryPath(capture.id)));
    QFile::remove(indexPath());
    for (int run = 0; run < 3; ++run) {
        auto store = start(7);
        EXPECT_EQ(store->items().size(), captures.size()) << run;
        for (const CaptureItem& item : store->items())
            EXPECT_FALSE(item.isPinned) << "nothing says pinned";
    }
    // Pinned and unpinned again, a capture is known to be unpinned: the next sweep takes it.
    auto store = openStore();
    const QUuid old = captures[1].id;
    ASSERT_TRUE(store->togglePin(old));
    ASSERT_TRUE(store->togglePin(old));
    store.reset();
    store = start(7);
    EXPECT_FALSE(entryOf(*store, old));
    EXPECT_EQ(store->items().size(), captures.size() - 1);
}

TEST_F(RetentionAfterDamageTest, AnEntryFileThatDoesNotReadOrSaysPinnedKeepsTheCaptureFromTheSweep)
{
    const QList<Capture> captures = makeLibrary();
    const LibraryFolder files(folder);
    // Both old unpinned captures, listed unpinned by a whole index.
    writeBytes(files.entryPath(captures[1].id), "{\"title\": \"cut");
    writeBytes(files.entryPath(captures[4].id), "{\"isPinned\": true, \"title\": \"x\"}");
    auto store = start(7);
    EXPECT_EQ(store->items().size(), captures.size());
}

TEST_F(LibraryTest, ARebuildLeavesOutImagesThatClaimMorePixelsThanTheirFileHolds)
{
    // A PNG whose header says 16 bits per channel with alpha (or 1 bit of grey) over the size.
    const auto withDepth = [](QByteArray png, char depth, char colourType) {
        png[24] = depth;
        png[25] = colourType;
        const std::uint32_t crc = pngCrc(png.constData() + 12, 17);
        for (int i = 0; i < 4; ++i)
            png[29 + i] = char(crc >> (24 - 8 * i));
        return png;
    };
    const QByteArray megabyte(1 << 20, '\0');
    const QList<std::pair<const char*, QByteArray>> bombs{
        {"16384 x 16384 in a few bytes", pngClaiming(16384, 16384)},
        {"16384 x 16384 at 16 bits with alpha in 1 MB", withDepth(pngClaiming(16384, 16384), 16, 6) + megabyte},
        {"16384 x 16384 at 1 bit in a few bytes", withDepth(pngClaiming(16384, 16384), 1, 0)},
    };
    auto store = openStore();
    const QUuid real = store->saveNewCapture(sampleImage(40, 30), 1, QStringLiteral("real"), {})->id;
    store.reset();
    QStringList bombFiles;
    for (const auto& [name, bytes] : bombs) {
        const QString path = LibraryFolder(folder).imagePath(QUuid::createUuid());
        writeBytes(path, bytes);
        bombFiles.append(path);
    }
    QFile::remove(indexPath());

    store = openStore();
    EXPECT_EQ(ids(store->items()), QList<QUuid>{real});
    for (const QString& path : bombFiles)
        EXPECT_TRUE(QFile::exists(path)) << "left as it is: " << path.toStdString();
}
