// Thumbnails a capture lacks are made once, off the main thread, through the decode budget.
#include "LibraryFixture.h"

#include "Platform/DecodeBudget.h"
#include "Storage/CaptureImageReader.h"
#include "Storage/MissingThumbnails.h"
#include "Support/ImageBombs.h"

#include <QFileInfo>
#include <QTest>

#include <chrono>
#include <future>

namespace quillora::test {
namespace {

// The tests take away a capture's thumbnail file or hold the shared decode budget, then watch what
// a request does. Two of them go through a store and a MissingThumbnails object, and wait with
// settles() before reading the outcome. The last calls the static make() on a bare file, with no
// library behind it. The budget is one for the whole process, so a test that fills it has to give
// it back before waiting for work that needs it.
class MissingThumbnailsTest : public LibraryTest {
protected:
    // Waits up to 20 seconds with the event loop running, so that results queued to this thread
    // can arrive. False means the work was still going on at the end.
    [[nodiscard]] bool settles(const MissingThumbnails& thumbnails)
    {
        return QTest::qWaitFor([&] { return !thumbnails.busy(); }, 20000);
    }
};

TEST_F(MissingThumbnailsTest, AMissingThumbnailIsMadeOnceForEachStateOfItsCapture)
{
    auto store = openStore();
    const CaptureItem item =
        store->saveNewCapture(sampleImage(640, 400), 2, QStringLiteral("x"), stateWith({pin(10, 10, QString())}))
            .value();
    // Kept before the file is removed, as the measure for the thumbnail made later.
    const QByteArray written = fileBytes(store->thumbnailURL(item.id));
    ASSERT_FALSE(written.isEmpty());
    ASSERT_TRUE(QFile::remove(store->thumbnailURL(item.id)));

    MissingThumbnails thumbnails(*store);
    QList<QUuid> made;
    QObject::connect(&thumbnails, &MissingThumbnails::made, [&](const QUuid& id) { made.append(id); });
    thumbnails.request(item);
    thumbnails.request(item);
    EXPECT_TRUE(thumbnails.busy()) << "made off the main thread, not before request returns";
    ASSERT_TRUE(settles(thumbnails));
    EXPECT_EQ(made, QList<QUuid>{item.id});
    EXPECT_EQ(thumbnails.attemptCount(), 1) << "asked twice in one state, made once";
    const std::optional<QImage> thumbnail = CaptureImageReader::readThumbnail(store->thumbnailURL(item.id));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), CaptureImageReader::decode(written, 320)->size()) << "the store's own thumbnail";

    // Asked again once the file is there (a paint that raced the write): it stays as made.
    thumbnails.request(item);
    EXPECT_FALSE(thumbnails.busy());
    EXPECT_EQ(thumbnails.attemptCount(), 1);
}

TEST_F(MissingThumbnailsTest, ACaptureSavedWhileItsThumbnailWaitsKeepsTheThumbnailOfItsSave)
{
    auto store = openStore();
    const CaptureItem item = store->saveNewCapture(sampleImage(64, 48), 1, QStringLiteral("x"), {}).value();
    ASSERT_TRUE(QFile::remove(store->thumbnailURL(item.id)));
    MissingThumbnails thumbnails(*store);
    // One pixel wide and a quarter of the capacity high: at four bytes a pixel this takes the
    // whole budget. Declared after thumbnails, so a failed assertion releases the budget before
    // thumbnails is destroyed.
    std::optional<DecodeBudget::Admission> full(
        DecodeBudget::shared().tryAdmit(QSize(1, int(DecodeBudget::defaultCapacityBytes / 4))).value());
    thumbnails.request(item);
    // The save below must come while the request is held at the budget; saved earlier, its new
    // file could be found before any waiting began.
    ASSERT_TRUE(QTest::qWaitFor([] { return DecodeBudget::shared().waiting() == 1; }, 20000));
    clock = clock.addSecs(60);
    ASSERT_TRUE(store->updateDocumentState(item.id, stateWith({pin(5, 5, QString())}), std::nullopt, true));
    const QByteArray saved = fileBytes(store->thumbnailURL(item.id));
    ASSERT_FALSE(saved.isEmpty());
    full.reset();
    ASSERT_TRUE(settles(thumbnails));
    EXPECT_EQ(fileBytes(store->thumbnailURL(item.id)), saved);
}

// The bytes of a 16384 x 16384 PNG of 1-, 8- and 16-bit claims: refused by their size before the
// budget is asked, so a full budget does not hold them up, and no thumbnail is written.
TEST_F(MissingThumbnailsTest, ABombIsRefusedBeforeItWaitsForTheBudget)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomb.png"));
    writeBytes(path, pngClaiming(16384, 16384));
    std::optional<DecodeBudget::Admission> full(
        DecodeBudget::shared().tryAdmit(QSize(1, int(DecodeBudget::defaultCapacityBytes / 4))).value());
    // Runs on its own thread, so a call stuck at the budget fails the check below instead of
    // hanging the test.
    std::future<std::optional<QByteArray>> made = std::async(
        std::launch::async, [&] { return MissingThumbnails::make(path, dir.filePath(QStringLiteral("none")), 1); });
    const bool answered = made.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(answered) << "the bomb waited for the budget instead of being refused";
    // Must come before get(), which would otherwise block for good on a call still waiting for the
    // budget. The check above doesn't return early for the same reason: the future's destructor
    // waits too, and it runs before that of full.
    full.reset();
    EXPECT_FALSE(made.get());
}

} // namespace
} // namespace quillora::test
