// Library folders with something other than our files in them: links, FIFOs and devices in
// place of a library file are neither written through, nor read from, nor waited on; the
// folder is private; old temporary exports go.
#include "Core/Storage/LibraryFixture.h"

#include "Platform/PrivateTemporaryFolder.h"

#include <QElapsedTimer>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// Each kind does its harm in its own way: a link carries reads and writes to another file, opening
// a FIFO for reading waits until a writer comes, and /dev/zero delivers bytes without end.
enum class Obstacle { linkToOutsideFile, fifo, linkToDevZero };

const char* name(Obstacle obstacle)
{
    switch (obstacle) {
    case Obstacle::linkToOutsideFile: return "a link to a file outside";
    case Obstacle::fifo: return "a FIFO";
    case Obstacle::linkToDevZero: return "a link to /dev/zero";
    }
    return "";
}

// Whatever holds the name goes first, because symlink and mkfifo fail when the path exists. Only
// the first kind uses outside. A failed ASSERT leaves just this helper; the calling test carries
// on with the failure recorded.
void place(Obstacle obstacle, const QString& path, const QString& outside)
{
    QFile::remove(path);
    const QByteArray native = QFile::encodeName(path);
    switch (obstacle) {
    case Obstacle::linkToOutsideFile:
        ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), native.constData()), 0);
        break;
    case Obstacle::fifo: ASSERT_EQ(::mkfifo(native.constData(), 0600), 0); break;
    case Obstacle::linkToDevZero: ASSERT_EQ(::symlink("/dev/zero", native.constData()), 0); break;
    }
}

// lstat looks at the entry itself, so a link to a regular file counts as not regular; stat would
// follow it and hide the obstacle. A missing path gives false too.
bool isRegular(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// A missing path gives 0, which matches neither 0700 nor 0600, so the comparison fails as it
// should.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// utimes takes the access time first and the modification time second; both go back by the same
// amount.
void age(const QString& path, int seconds)
{
    const struct timeval then[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), then), 0);
}

} // namespace

TEST_F(LibraryTest, NothingInPlaceOfALibraryFileIsWrittenThroughReadFromOrWaitedOn)
{
    // The file lies beside the library folder, not in it, so emptying the folder does not remove
    // it.
    const QString outside = QFileInfo(folder).absolutePath() + QStringLiteral("/dotfile");
    const QByteArray secret("export SECRET=1\n");
    QElapsedTimer timer;
    timer.start();
    for (const Obstacle obstacle : {Obstacle::linkToOutsideFile, Obstacle::fifo, Obstacle::linkToDevZero}) {
        SCOPED_TRACE(name(obstacle));
        QDir(folder).removeRecursively();
        writeBytes(outside, secret);
        {
            // The inner scope closes this store before the obstacle is placed, so the next one has
            // to start from what is on disk.
            auto store = openStore();
            ASSERT_TRUE(store->saveNewCapture(sampleImage(40, 30), 1, QStringLiteral("x"), {}));
        }
        // The index: the store opens at once, lists the capture rebuilt from its files and sets
        // the obstacle aside for the index it writes instead of writing through it.
        place(obstacle, indexPath(), outside);
        {
            auto store = openStore();
            EXPECT_EQ(store->items().size(), 1);
            EXPECT_TRUE(isRegular(indexPath()));
            // A second save writes the index again. It must find the regular file from the opening
            // and set nothing more aside, hence exactly one entry below. QDir::System is needed
            // there because QDir leaves FIFOs and devices out of a listing without it.
            ASSERT_TRUE(store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("y"), {}));
            EXPECT_TRUE(isRegular(indexPath()));
            EXPECT_EQ(QDir(folder)
                          .entryList({QStringLiteral("index.json.unreadable-*")}, QDir::AllEntries | QDir::System)
                          .size(),
                      1);
        }
        EXPECT_EQ(fileBytes(outside), secret);

        // The capture's own files.
        QDir(folder).removeRecursively();
        // This store stays open while its files are replaced, so the obstacles meet a running
        // store and not one that is just starting.
        auto store = openStore();
        const CaptureItem item = store
                                     ->saveNewCapture(sampleImage(40, 30), 1, QStringLiteral("x"),
                                                      stateWith({pin(1, 1, QStringLiteral("a"))}))
                                     .value();
        place(obstacle, store->stateURL(item.id), outside);
        place(obstacle, store->thumbnailURL(item.id), outside);
        // The capture was saved with one pin, so an empty state means that the obstacle was taken
        // as no state at all.
        EXPECT_TRUE(store->loadDocumentState(item.id).annotations.isEmpty());
        const std::optional<QImage> thumbnail = store->loadThumbnail(item.id);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->size(), QSize(40, 30)) << "the full image stands in";
        // The update has to put new files in place of both obstacles. If it opened the existing
        // names for writing, the link would carry the bytes into the outside file, which is
        // compared again below.
        EXPECT_TRUE(
            store->updateDocumentState(item.id, stateWith({pin(2, 2, QStringLiteral("b"))}), std::nullopt, true));
        EXPECT_TRUE(isRegular(store->stateURL(item.id)));
        EXPECT_TRUE(isRegular(store->thumbnailURL(item.id)));
        EXPECT_EQ(fileBytes(outside), secret);
        EXPECT_EQ(store->loadDocumentState(item.id).annotations.size(), 1);

        // Nothing can stand in for the image itself. Loading fails, while duplicating returns a
        // value holding an empty optional, which is why value() may be called here.
        place(obstacle, store->imagePath(item.id), outside);
        EXPECT_FALSE(store->loadImage(item.id));
        EXPECT_FALSE(store->duplicateCapture(item.id).value());
    }
    // The limit covers all three rounds together and turns a wait that ends late into a failure.
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST_F(LibraryTest, TheFolderAndItsFilesArePrivate)
{
    QDir().mkpath(folder);
    // The folder exists with wider rights before the store opens, so this shows an existing folder
    // being narrowed, not only a new one created privately.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    auto store = openStore();
    EXPECT_EQ(modeOf(folder), 0700u);
    const CaptureItem item = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("x"), {}).value();
    for (const QString& path :
         {indexPath(), store->imagePath(item.id), store->stateURL(item.id), store->thumbnailURL(item.id)})
        EXPECT_EQ(modeOf(path), 0600u) << path.toStdString();

    QDir(folder).removeRecursively();
    // With the folder gone, its parents have to be created along the way. The former library
    // folder is now a mere parent and must still come out as 0700.
    const QString fresh = folder + QStringLiteral("/Deeper/Library");
    CaptureLibraryStore deeper(fresh);
    EXPECT_EQ(modeOf(fresh), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(LibraryTest, TemporaryExportsOlderThanADayGoWhenTheLibraryOpens)
{
    const std::optional<QString> exports = PrivateTemporaryFolder::path();
    ASSERT_TRUE(exports);
    const QString old = *exports + QStringLiteral("/Quillora-old-ABCDEF.png");
    const QString recent = *exports + QStringLiteral("/Quillora-recent-ABCDEF.png");
    const QString oldInterrupted = *exports + QStringLiteral("/.Quillora-cut-ABCDEF.png.tmp-Ab12Cd");
    const QString foreign = *exports + QStringLiteral("/cwebp-input.png");
    for (const QString& path : {old, recent, oldInterrupted, foreign})
        writeBytes(path, "png");
    // Two days is past the limit and one hour is within it. The foreign file is as old as the
    // removed ones, so only its name can save it.
    age(old, 2 * 86400);
    age(oldInterrupted, 2 * 86400);
    age(foreign, 2 * 86400);
    age(recent, 3600);
    // The returned store is dropped at the end of this statement, so the cleanup must be finished
    // by then.
    openStore();
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_FALSE(QFile::exists(oldInterrupted));
    EXPECT_TRUE(QFile::exists(recent));
    EXPECT_TRUE(QFile::exists(foreign));
    QFile::remove(recent);
    QFile::remove(foreign);
}
