// Whether the capture sound can play, looked at once, and silence when it cannot.
#include "Platform/Canberra/CanberraSoundPlayer.h"
#include "Platform/Canberra/SoundOutputProbe.h"
#include "Platform/SoundContext.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace quillora {
namespace {

TEST(SoundOutput, PlaysOnlyWithACardOrASoundServer)
{
    const QString oneCard = QStringLiteral(" 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                                           "                      HDA Intel PCH at 0xf7f10000 irq 32\n");
    const QString noCards = QStringLiteral("--- no soundcards ---\n");
    struct Case {
        std::optional<QString> cards;
        bool server;
        bool plays;
    };
    const Case cases[] = {
        {std::nullopt, false, false}, {noCards, false, false},    {QString(), false, false},
        {oneCard, false, true},       {std::nullopt, true, true}, {noCards, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards.value_or(QStringLiteral("(none)")).toStdString() + (c.server ? " server" : ""));
        EXPECT_EQ(SoundOutputProbe::canPlay({c.cards, c.server}), c.plays);
    }
}

// Every capture printed a screen of ALSA errors on a machine without a sound device.
TEST(SoundOutput, WithoutADeviceTheCaptureSoundIsSilentAndPrintsNothing)
{
    QTemporaryFile errors;
    ASSERT_TRUE(errors.open());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(errors.handle(), STDERR_FILENO);
    {
        CanberraSoundPlayer player(SoundOutputProbe::Findings{QStringLiteral("--- no soundcards ---\n"), false});
        EXPECT_TRUE(player.isSilent());
        for (int i = 0; i < 3; ++i)
            player.play(QStringLiteral("screen-capture"));
        // This machine as it is: a player made here stays silent exactly when nothing can play.
        CanberraSoundPlayer probed;
        EXPECT_EQ(probed.isSilent(), !SoundOutputProbe::canPlay(SoundOutputProbe::probe()));
        if (probed.isSilent())
            probed.play(QStringLiteral("screen-capture"));
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QFile written(errors.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray());
}

// Held shut until the test opens it.
class Gate {
public:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// The sound library over a sound server without an output: every sound it accepts waits on a
// thread of its own for a device that never opens, and releasing the context waits for them all.
// A context whose sounds end finishes each at once instead.
class FakeSoundContext final : public SoundContext {
public:
    FakeSoundContext(bool soundsEnd, std::shared_ptr<Gate> device, std::shared_ptr<std::atomic<int>> plays)
        : m_soundsEnd(soundsEnd)
        , m_device(std::move(device))
        , m_plays(std::move(plays))
    {
    }
    ~FakeSoundContext() override
    {
        for (std::thread& sound : m_sounds)
            sound.join();
    }
    bool play(const QByteArray&, Finished finished) override
    {
        ++*m_plays;
        if (m_soundsEnd) {
            finished();
            return true;
        }
        m_sounds.emplace_back([device = m_device, finished = std::move(finished)] {
            device->wait();
            finished();
        });
        return true;
    }

private:
    bool m_soundsEnd;
    std::shared_ptr<Gate> m_device;
    std::shared_ptr<std::atomic<int>> m_plays;
    std::vector<std::thread> m_sounds;
};

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

bool waitUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(10);
    return condition();
}

// Before, each capture sound left a thread waiting for the device, and quitting waited for them
// all in the sound library's release: SIGTERM never ended the program.
TEST(SoundOutput, ASoundSystemWithoutOutputHoldsNeitherThreadsNorTheQuit)
{
    const struct {
        const char* name;
        bool soundsEnd;
        int played;
    } cases[] = {{"sounds that end", true, 50}, {"sounds that never end", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = std::make_shared<Gate>();
        auto plays = std::make_shared<std::atomic<int>>(0);
        const int threadsBefore = threadCount();
        auto player =
            std::make_unique<CanberraSoundPlayer>(std::make_unique<FakeSoundContext>(c.soundsEnd, device, plays));
        for (int capture = 0; capture < 50; ++capture)
            player->play(QStringLiteral("screen-capture"));
        EXPECT_EQ(plays->load(), c.played) << "one context, one sound at a time";
        EXPECT_LE(threadCount(), threadsBefore + 1);

        // The quit: the player goes while the sound system still holds its sound.
        auto quit = std::async(std::launch::async, [&] { player.reset(); });
        EXPECT_EQ(quit.wait_for(std::chrono::seconds(2)), std::future_status::ready) << "the quit waits for sound";
        // The device opens after all: the sound and the context's release end, leaving no thread.
        device->open();
        quit.wait();
        EXPECT_TRUE(waitUntil([&] { return threadCount() <= threadsBefore; })) << threadCount() << " threads";
    }
}

} // namespace
} // namespace quillora
