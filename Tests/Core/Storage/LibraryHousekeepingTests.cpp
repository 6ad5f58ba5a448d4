// Retention, clearing, the storage summary and the files handed to drags.
#include "LibraryFixture.h"

#include "Export/LibraryRetentionPolicy.h"
#include "Storage/LibraryFolder.h"
#include "Storage/TemporaryExportName.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <limits>

#include <sys/stat.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// Captures of chosen ages are put in a store, then pruned, cleared, measured or exported, and the
// results are checked in memory and on disk. PruneTest keeps one store and a fixed now; its
// addCapture moves the fixture clock to give a capture its dates, while pruning gets now as an
// argument and does not depend on where the clock was left. Several tests delete the index first,
// so that its return would betray an unneeded write. The export tests cover the file name alone,
// then whole files in the private folder.
constexpr std::int64_t day = 86400;

} // namespace

// The store is a member here, so it is destroyed before the temporary folder, which belongs to the
// base class.
class PruneTest : public LibraryTest {
protected:
    // A capture created at `created` and last saved at `saved`.
    QUuid addCapture(const QDateTime& created, const QDateTime& saved, bool pinned = false)
    {
        // The store asks the clock at each call, so moving it between the save and the update
        // gives the capture two different dates.
        clock = created;
        const QUuid id = store->saveNewCapture(sampleImage(8, 8), 1, QStringLiteral("c"), {})->id;
        clock = saved;
        if (saved != created) {
            // An empty document is enough: the call is made for the new save time. With equal
            // times it would change nothing and is skipped.
            EXPECT_TRUE(store->updateDocumentState(id, {}, std::nullopt, false));
        }
        if (pinned) {
            EXPECT_TRUE(store->togglePin(id));
        }
        return id;
    }

    void SetUp() override
    {
        // The base sets the folder path, so it must run before a store is opened on it.
        LibraryTest::SetUp();
        store = openStore();
    }

    const QDateTime now = utcTime(2024, 6, 1, 12, 0, 0);
    std::unique_ptr<CaptureLibraryStore> store;
};

TEST_F(PruneTest, NothingGoesBelowOneDayAndNothingIsWritten)
{
    // At 400 days old, this capture would go under any ordinary limit, so its survival shows that
    // the values below switch pruning off.
    addCapture(now.addSecs(-400 * day), now.addSecs(-400 * day));
    QFile::remove(indexPath());
    for (std::int64_t days : {std::int64_t(0), std::int64_t(-1), std::numeric_limits<std::int64_t>::min(),
                              std::int64_t(rawValue(LibraryRetentionPolicy::forever))})
        EXPECT_EQ(removed(store->pruneExpiredCaptures(days, now)), 0) << days;
    // This many days times 86400 does not fit in 64 bits; a wrapped product could make the capture
    // look expired.
    EXPECT_EQ(removed(store->pruneExpiredCaptures(std::numeric_limits<std::int64_t>::max(), now)), 0);
    EXPECT_EQ(store->items().size(), 1);
    EXPECT_FALSE(QFile::exists(indexPath()));
}

TEST_F(PruneTest, ExactlyThePolicyAgeStaysAndOneSecondMoreGoes)
{
    const std::int64_t week = rawValue(LibraryRetentionPolicy::days7);
    // Seven days are 604800 seconds. This capture was saved exactly that long ago and stays; the
    // next was saved 604801 seconds ago and goes. Both were created at the same moment, so only
    // the save time tells them apart.
    const QUuid boundary = addCapture(now.addSecs(-week * day - 100), now.addSecs(-week * day));
    const QUuid older = addCapture(now.addSecs(-week * day - 100), now.addSecs(-week * day - 1));
    // Created 60 days ago but saved yesterday: age counts from the last save, so a week's limit
    // spares it.
    const QUuid editedYesterday = addCapture(now.addSecs(-60 * day), now.addSecs(-day));
    const QUuid pinnedOld = addCapture(now.addSecs(-365 * day), now.addSecs(-365 * day), true);
    const QUuid fresh = addCapture(now, now);
    // Attached after the captures are in place, so the single signal expected below belongs to the
    // pruning.
    QSignalSpy changes(store.get(), &CaptureLibraryStore::itemsChanged);

    EXPECT_EQ(removed(store->pruneExpiredCaptures(week, now)), 1);
    EXPECT_EQ(changes.count(), 1);
    // Pinned first, then newest creation first. editedYesterday comes last although it was saved
    // after boundary, so the save time does not set the order.
    EXPECT_EQ(ids(store->items()), (QList<QUuid>{pinnedOld, fresh, boundary, editedYesterday}));
    EXPECT_TRUE(filesStartingWith(folder, LibraryFolder::idText(older)).isEmpty());
    EXPECT_EQ(ids(openStore()->items()), ids(store->items()));

    // Thirty days: the capture edited yesterday and the pinned one stay, though both are old.
    EXPECT_EQ(removed(store->pruneExpiredCaptures(rawValue(LibraryRetentionPolicy::days30), now)), 0);
    // One second later the boundary capture is 604801 seconds old and goes too.
    EXPECT_EQ(removed(store->pruneExpiredCaptures(rawValue(LibraryRetentionPolicy::days7), now.addSecs(1))), 1);
    EXPECT_EQ(ids(store->items()), (QList<QUuid>{pinnedOld, fresh, editedYesterday}));
    EXPECT_TRUE(filesStartingWith(folder, LibraryFolder::idText(boundary)).isEmpty());
}

TEST_F(PruneTest, ClearingRemovesEveryUnpinnedCaptureAndOnlyWritesWhenSomethingWent)
{
    const QUuid pinned = addCapture(now, now, true);
    QFile::remove(indexPath());
    // With only a pinned capture there is nothing to clear, and the next line shows that the index
    // was not written.
    EXPECT_EQ(removed(store->clearUnpinnedCaptures()), 0);
    EXPECT_FALSE(QFile::exists(indexPath()));

    const QUuid a = addCapture(now.addSecs(10), now.addSecs(10));
    const QUuid b = addCapture(now.addSecs(20), now.addSecs(20));
    EXPECT_EQ(removed(store->clearUnpinnedCaptures()), 2);
    EXPECT_EQ(ids(store->items()), QList<QUuid>{pinned});
    // Every file of a capture starts with its id, so an empty match means image, thumbnail and
    // document are all gone.
    for (const QUuid& id : {a, b})
        EXPECT_TRUE(filesStartingWith(folder, LibraryFolder::idText(id)).isEmpty());
    EXPECT_EQ(ids(openStore()->items()), QList<QUuid>{pinned});
}

TEST_F(LibraryTest, StorageSizeCountsEveryVisibleFileInTheFolder)
{
    auto store = openStore();
    EXPECT_EQ(store->calculateStorageBytes(), 0u);
    ASSERT_TRUE(store->saveNewCapture(sampleImage(30, 30), 1, QStringLiteral("a"), {}));
    writeBytes(folder + QStringLiteral("/leftover.png"), QByteArray(1234, 'x'));
    // Neither these 999 bytes nor the 777 in the subfolder may count; the 1234 of leftover.png
    // must, though no capture owns that file.
    writeBytes(folder + QStringLiteral("/.hidden"), QByteArray(999, 'x'));
    writeBytes(folder + QStringLiteral("/empty"), QByteArray());
    QDir().mkpath(folder + QStringLiteral("/sub"));
    writeBytes(folder + QStringLiteral("/sub/inner"), QByteArray(777, 'x'));

    std::uint64_t expected = 0;
    // The default listing leaves out hidden files and does not enter subfolders, which is the rule
    // the store is held to.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files))
        expected += std::uint64_t(info.size());
    EXPECT_EQ(store->calculateStorageBytes(), expected);
    // More than leftover.png alone, so the capture's own files are in the sum.
    EXPECT_GT(expected, 1234u);

    // The path runs through a plain file, so no such folder can exist; the answer is zero rather
    // than a failure.
    EXPECT_EQ(CaptureLibraryStore(folder + QStringLiteral("/sub/inner/not-a-folder")).calculateStorageBytes(), 0u);
}

TEST(TemporaryExportName, ReplacesSlashesAndColonsAndStaysWithinAFileNameLength)
{
    const QUuid id = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    // The tail is the first six digits of the id.
    EXPECT_EQ(TemporaryExportName::fileName(QStringLiteral("Screenshot 03/03 09:05:07"), id),
              QStringLiteral("Quillora-Screenshot 03-03 09-05-07-6F9619.png"));
    EXPECT_EQ(TemporaryExportName::fileName(QString(), id), QStringLiteral("Quillora--6F9619.png"));
    // Only slashes and colons are replaced: dots and the backslash stay, and without a slash the
    // name cannot lead to another folder.
    EXPECT_EQ(TemporaryExportName::fileName(QStringLiteral("../..\\x"), id),
              QStringLiteral("Quillora-..-..\\x-6F9619.png"));

    // Long titles of one-, two-, three- and four-byte characters are cut between characters.
    for (const QString& unit : {QStringLiteral("a"), QStringLiteral("é"), QStringLiteral("中"), QStringLiteral("😀")}) {
        const QString name = TemporaryExportName::fileName(unit.repeated(300), id);
        const QByteArray bytes = name.toUtf8();
        EXPECT_LE(bytes.size(), TemporaryExportName::maxFileNameBytes) << unit.toStdString();
        // At most three bytes may go unused, since a character takes up to four. Of 235 bytes for
        // the title, 58 four-byte characters fill 232, which gives a name of 252 bytes.
        EXPECT_GT(bytes.size(), TemporaryExportName::maxFileNameBytes - 4) << unit.toStdString();
        EXPECT_TRUE(name.endsWith(QStringLiteral("-6F9619.png")));
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
        EXPECT_FALSE(name.contains(QChar(QChar::ReplacementCharacter)));
    }
    // "Quillora-" takes 9 bytes and "-6F9619.png" 11, so 235 one-byte characters make exactly 255.
    // One more is cut off, which gives the same name again.
    const QString exact = QString(235, QLatin1Char('x'));
    EXPECT_EQ(TemporaryExportName::fileName(exact, id).toUtf8().size(), 255);
    EXPECT_EQ(TemporaryExportName::fileName(exact + QLatin1Char('y'), id), TemporaryExportName::fileName(exact, id));
}

TEST_F(LibraryTest, TemporaryExportsGoToThePrivateFolder)
{
    auto store = openStore();
    AnnotationDocumentState commented = stateWith({pin(10, 10, QStringLiteral("A comment"))});
    const CaptureItem item =
        store->saveNewCapture(sampleImage(200, 100), 2, QStringLiteral("Day 03/03 at 09:05:07"), commented).value();

    const std::optional<QString> baked =
        store->exportTemporaryFile(item.id, CopyMode::bakedCard, FooterTheme::light, false, std::nullopt);
    ASSERT_TRUE(baked);
    const QFileInfo file(*baked);
    EXPECT_EQ(file.fileName(),
              QStringLiteral("Quillora-Day 03-03 at 09-05-07-%1.png").arg(LibraryFolder::idText(item.id).left(6)));
    const QString privateFolder = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/quillora");
    EXPECT_EQ(file.absolutePath(), privateFolder);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(privateFolder).constData(), &status), 0);
    // Only the owner may list, enter or change the folder.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    const QImage card(*baked);
    // The capture is 100 pixels high, so anything above that is the card with the comment.
    EXPECT_GT(card.height(), 100);

    // Without the card, at the capture's scale; an override below 1 renders at 1.
    const std::optional<QString> plain =
        store->exportTemporaryFile(item.id, CopyMode::imageOnly, FooterTheme::light, false, std::nullopt);
    ASSERT_TRUE(plain);
    // The name depends on title and id, not on the mode, so this export takes the place of the
    // baked one. The card had to be loaded before this call.
    EXPECT_EQ(*plain, *baked);
    EXPECT_EQ(QImage(*plain).size(), QSize(200, 100));
    const std::optional<QString> halved =
        store->exportTemporaryFile(item.id, CopyMode::imageOnly, FooterTheme::dark, false, 0.5);
    ASSERT_TRUE(halved);
    // 200 x 100 pixels at scale 2 give 100 x 50 at scale 1; an override of 0.5 taken literally
    // would give 50 x 25.
    EXPECT_EQ(QImage(*halved).size(), QSize(100, 50));

    // Pins without comments, or comments switched off: no card.
    AnnotationDocumentState hidden = commented;
    hidden.numberingOptions.includeComments = false;
    // Both states still have a pin and a card is asked for, yet the size stays that of the bare
    // capture.
    for (const AnnotationDocumentState& state : {stateWith({pin(10, 10, QString())}), hidden}) {
        ASSERT_TRUE(store->updateDocumentState(item.id, state, std::nullopt, false));
        const std::optional<QString> path =
            store->exportTemporaryFile(item.id, CopyMode::bakedCard, FooterTheme::light, true, std::nullopt);
        ASSERT_TRUE(path);
        EXPECT_EQ(QImage(*path).size(), QSize(200, 100));
    }

    // A damaged document exports the image alone; an unknown id or a lost image exports nothing.
    writeBytes(store->stateURL(item.id), "damaged");
    ASSERT_TRUE(store->exportTemporaryFile(item.id, CopyMode::bakedCard, FooterTheme::light, false, std::nullopt));
    EXPECT_FALSE(store->exportTemporaryFile(QUuid::createUuid(), CopyMode::bakedCard, FooterTheme::light, false, {}));
    // Removed last, because the exports above need the image.
    QFile::remove(store->imagePath(item.id));
    EXPECT_FALSE(store->exportTemporaryFile(item.id, CopyMode::imageOnly, FooterTheme::light, false, std::nullopt));
}
