// The one budget of decodes in flight: who is admitted, who waits, who is refused.
#include "Platform/DecodeBudget.h"
#include "Storage/ImageImportService.h"
#include "Support/ExpectedMatchers.h"
#include "Support/ImageBombs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace quillora::test {
namespace {

// A budget of 4000 bytes: room for one 25 x 40 image (4000 bytes) or two of 20 x 25.
TEST(DecodeBudgetTest, AdmitsWhatFitsBesideWhatIsInFlightAndRefusesWhatNeverCan)
{
    struct Row {
        const char* what;
        QSize held;
        QSize asked;
        bool admitted;
        std::int64_t inUseAfter;
    };
    const Row rows[] = {
        {"an image in an empty budget", {}, QSize(20, 25), true, 2000},
        {"the whole capacity at once", {}, QSize(25, 40), true, 4000},
        {"beside one that leaves room", QSize(20, 25), QSize(20, 25), true, 4000},
        {"beside one that leaves too little: not now", QSize(25, 30), QSize(20, 25), false, 3000},
        {"more than the capacity, even alone", {}, QSize(41, 25), false, 0},
        {"an empty size takes no room", QSize(25, 40), QSize(0, 0), true, 4000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DecodeBudget budget(4000);
        std::optional<DecodeBudget::Admission> held;
        if (!row.held.isEmpty()) {
            Expected<DecodeBudget::Admission> first = budget.tryAdmit(row.held);
            ASSERT_THAT(first, IsOk());
            held.emplace(std::move(first).value());
        }
        {
            const Expected<DecodeBudget::Admission> asked = budget.tryAdmit(row.asked);
            EXPECT_EQ(bool(asked), row.admitted);
            if (!asked) {
                EXPECT_THAT(asked, HasError(ErrorCode::importTooLarge));
            }
            EXPECT_EQ(budget.inUse(), row.inUseAfter);
        }
        held.reset();
        EXPECT_EQ(budget.inUse(), 0) << "every admission gives its bytes back";
    }
}

TEST(DecodeBudgetTest, AWaiterIsAdmittedWhenRoomIsGivenBackAndOneThatNeverFitsDoesNotWait)
{
    DecodeBudget budget(4000);
    std::optional<DecodeBudget::Admission> held(budget.tryAdmit(QSize(25, 30)).value());
    std::promise<std::int64_t> admittedWith;
    std::thread waiter([&] {
        const Expected<DecodeBudget::Admission> admitted = budget.admit(QSize(20, 25));
        admittedWith.set_value(admitted ? budget.inUse() : -1);
    });
    std::future<std::int64_t> result = admittedWith.get_future();
    while (budget.waiting() == 0)
        std::this_thread::yield();
    EXPECT_EQ(budget.inUse(), 3000) << "queued, not admitted beside the first";
    EXPECT_THAT(budget.tryAdmit(QSize(1, 1)), HasError(ErrorCode::importTooLarge)) << "no overtaking the queue";
    held.reset();
    EXPECT_EQ(result.get(), 2000);
    waiter.join();
    EXPECT_EQ(budget.inUse(), 0);
    EXPECT_EQ(budget.waiting(), 0);

    // Too large for the whole budget: refused at once, with what it would take.
    const Expected<DecodeBudget::Admission> never = budget.admit(QSize(100, 100));
    ASSERT_THAT(never, HasError(ErrorCode::importTooLarge));
    EXPECT_TRUE(never.error().message.contains(QStringLiteral("MiB"))) << never.error().message.toStdString();
}

// A small file claiming 16384 x 16384 pixels is refused by its bytes, before it asks the shared
// budget for the gigabyte its pixels would take: even a full budget does not hold it up.
TEST(DecodeBudgetTest, ABombIsRefusedBeforeItWaitsForRoom)
{
    DecodeBudget& shared = DecodeBudget::shared();
    std::optional<DecodeBudget::Admission> full(shared.tryAdmit(QSize(16384, 16384)).value());
    const QByteArray bomb = pngClaiming(16384, 16384);
    std::future<Expected<ImportedImage>> decoded =
        std::async(std::launch::async, [&] { return ImageImportService::decode(bomb, QString()); });
    const bool answered = decoded.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(answered) << "the bomb waited for the budget instead of being refused";
    full.reset();
    const Expected<ImportedImage> result = decoded.get();
    EXPECT_THAT(result, HasError(ErrorCode::importUndecodable));
    EXPECT_EQ(shared.inUse(), 0);
}

} // namespace
} // namespace quillora::test
