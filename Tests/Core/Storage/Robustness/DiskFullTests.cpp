// A library on a small file system that fills up: every save reported done reads back, a save
// that does not fit says the disk is full, and no file is replaced by one that was cut short.
#include "Core/Storage/LibraryFixture.h"

#include "Storage/AtomicFile.h"

#include <QRandomGenerator>

#include <sys/mount.h>
#include <sys/stat.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// A 1 MiB tmpfs for the test's lifetime; mounting needs root and may still be refused.
class SmallFileSystem {
public:
    explicit SmallFileSystem(QString path) : m_path(std::move(path))
    {
        QDir().mkpath(m_path);
        m_mounted =
            ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700")
            == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_path;
    bool m_mounted = false;
};

QImage noise(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

// Fills the file system to the last byte.
void fill(const QString& path)
{
    QFile filler(path);
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {}
    while (filler.write(block.left(1)) == 1) {}
}

} // namespace

class DiskFullTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        mountPoint = QFileInfo(folder).absolutePath() + QStringLiteral("/small");
        disk = std::make_unique<SmallFileSystem>(mountPoint);
        if (!disk->mounted())
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and mount rights): disk-full cases not run";
        folder = mountPoint + QStringLiteral("/Library");
    }
    void TearDown() override { disk.reset(); }

    QString mountPoint;
    std::unique_ptr<SmallFileSystem> disk;
};

TEST_F(DiskFullTest, EverySaveReportedDoneReadsBackAndTheFailureSaysTheDiskIsFull)
{
    QList<CaptureItem> saved;
    std::optional<Error> failure;
    {
        auto store = openStore();
        // Small and large writes alike: a short write of a few kilobytes once passed as done.
        for (int i = 0; i < 200 && !failure; ++i) {
            const Expected<CaptureItem> item =
                store->saveNewCapture(noise(8 + (i % 5) * 30, 8 + (i % 3) * 20, quint32(i)), 1, QString::number(i),
                                      stateWith({pin(1, 1, QStringLiteral("note %1").arg(i))}));
            if (item)
                saved.append(*item);
            else
                failure = item.error();
        }
        ASSERT_TRUE(failure) << "the file system never filled up";
        EXPECT_TRUE(failure->message.contains(QLatin1String("No space left on device")))
            << failure->message.toStdString();
        EXPECT_EQ(store->items().size(), saved.size());
    }
    ASSERT_FALSE(saved.isEmpty());
    auto reopened = openStore();
    ASSERT_EQ(reopened->items().size(), saved.size());
    for (const CaptureItem& item : saved) {
        const std::optional<QImage> image = reopened->loadImage(item.id);
        ASSERT_TRUE(image) << item.title.toStdString();
        EXPECT_EQ(image->size(), QSize(int(item.pixelWidth), int(item.pixelHeight)));
        EXPECT_EQ(reopened->loadDocumentState(item.id).annotations.size(), 1);
    }
}

TEST_F(DiskFullTest, AnEditThatDoesNotFitLeavesTheDocumentAndTheIndexAsTheyWere)
{
    auto store = openStore();
    const CaptureItem item =
        store->saveNewCapture(noise(16, 16, 1), 1, QStringLiteral("x"), stateWith({pin(1, 1, QStringLiteral("kept"))}))
            .value();
    const QByteArray document = fileBytes(store->stateURL(item.id));
    const QByteArray index = fileBytes(indexPath());
    fill(mountPoint + QStringLiteral("/filler"));

    EXPECT_FALSE(store->updateDocumentState(
        item.id, stateWith({pin(1, 1, QStringLiteral("lost")), pin(2, 2, QStringLiteral("y"))}), std::nullopt, true));
    EXPECT_EQ(fileBytes(store->stateURL(item.id)), document);
    EXPECT_EQ(fileBytes(indexPath()), index);
    const Expected<void> pinned = store->togglePin(item.id);
    ASSERT_FALSE(pinned);
    EXPECT_TRUE(pinned.error().message.contains(QLatin1String("No space left on device")));
    EXPECT_EQ(store->items(), QList<CaptureItem>{item});
    EXPECT_EQ(fileBytes(indexPath()), index);
    // Nothing half-written is left beside the files: the index and the capture's image, document,
    // thumbnail and entry file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 5);
    EXPECT_EQ(openStore()->items(), QList<CaptureItem>{reloaded(item)});
}
