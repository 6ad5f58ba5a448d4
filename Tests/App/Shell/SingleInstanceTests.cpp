#include "Platform/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;

namespace quillora {
namespace {

QByteArray frameOf(const QByteArray& body)
{
    QByteArray frame(4, '\0');
    const auto size = quint32(body.size());
    frame[0] = char(size >> 24);
    frame[1] = char(size >> 16);
    frame[2] = char(size >> 8);
    frame[3] = char(size);
    return frame + body;
}

TEST(InstanceRequest, RoundTripsAndRefusesWhatItMustNotAct)
{
    const InstanceRequest open{InstanceRequest::Kind::open, {QStringLiteral("/home/a b/%1.png")}};
    EXPECT_EQ(InstanceRequest::decode(open.encoded()), open);
    EXPECT_EQ(InstanceRequest::decode(InstanceRequest{}.encoded()), InstanceRequest{});

    struct Case {
        const char* name;
        QByteArray frame;
    } const refused[] = {
        {"relative path", frameOf(R"({"command":"open","paths":["a.png"]})")},
        {"empty path", frameOf(R"({"command":"open","paths":[""]})")},
        {"path not text", frameOf(R"({"command":"open","paths":[3]})")},
        {"unknown command", frameOf(R"({"command":"run","paths":["/bin/sh"]})")},
        {"extra member", frameOf(R"({"command":"reopen","x":1})")},
        {"not JSON", frameOf("reopen")},
        {"length beyond the data", frameOf(R"({"command":"reopen"})").left(10)},
        {"oversized", frameOf(QByteArray(InstanceRequest::maximumMessageSize + 1, ' '))},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(InstanceRequest::decode(c.frame)) << c.name;
}

// The second launch runs on a thread of its own: its hand-over blocks while the first answers
// from this thread's event loop.
template <typename Future>
void processEventsUntilReady(Future& future)
{
    QElapsedTimer timer;
    timer.start();
    while (future.wait_for(0ms) != std::future_status::ready && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(SingleInstance, ASecondLaunchHandsItsFilesToTheFirstAndALeftoverSocketIsRecovered)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A socket file left by a program that was killed: nobody holds the lock any more.
    {
        QFile stale(folder.filePath(QStringLiteral("instance.socket")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance first(folder.path());
    ASSERT_EQ(first.claimOrHandOver({}, 1s), SingleInstance::Outcome::primary);
    std::optional<InstanceRequest> received;
    QObject::connect(&first, &SingleInstance::requestReceived, [&](const InstanceRequest& r) { received = r; });

    const InstanceRequest request{InstanceRequest::Kind::open, {QStringLiteral("/tmp/shot one.png")}};
    auto second = std::async(std::launch::async, [&] {
        SingleInstance other(folder.path());
        return other.claimOrHandOver(request, 5s);
    });
    processEventsUntilReady(second);
    ASSERT_EQ(second.get(), SingleInstance::Outcome::handedOver);
    for (int i = 0; i < 50 && !received; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(received, request);
}

TEST(SingleInstance, AHandOverNobodyAnswersIsUnavailableNotSuccess)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    ASSERT_EQ(first.claimOrHandOver({}, 1s), SingleInstance::Outcome::primary);
    // The first never runs its event loop here, so the second's request is never acknowledged.
    auto second = std::async(std::launch::async, [&] {
        SingleInstance other(folder.path());
        return other.claimOrHandOver({}, 300ms);
    });
    EXPECT_EQ(second.get(), SingleInstance::Outcome::unavailable);
}

} // namespace
} // namespace quillora
