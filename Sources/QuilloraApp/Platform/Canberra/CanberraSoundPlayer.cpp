#include "Platform/Canberra/CanberraSoundPlayer.h"

#include "Platform/Canberra/CanberraSoundContext.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quillora {

// Shared with the sound system's finish handler, which may come after the player is gone.
struct CanberraSoundPlayer::State {
    std::atomic<bool> playing{false};
};

namespace {

std::unique_ptr<SoundContext> contextFor(const SoundOutputProbe::Findings& findings)
{
    if (!SoundOutputProbe::canPlay(findings)) {
        return nullptr;
    }
    return CanberraSoundContext::create();
}

// Releases the context on a thread of its own and waits a bounded time for it.
void release(std::unique_ptr<SoundContext> context)
{
    struct Release {
        std::mutex mutex;
        std::condition_variable done;
        bool released = false;
    };
    auto state = std::make_shared<Release>();
    std::thread releaser([state, context = std::move(context)]() mutable {
        context.reset();
        const std::lock_guard lock(state->mutex);
        state->released = true;
        state->done.notify_all();
    });
    std::unique_lock lock(state->mutex);
    if (state->done.wait_for(lock, CanberraSoundPlayer::releaseLimit, [&] { return state->released; })) {
        lock.unlock();
        releaser.join();
        return;
    }
    // The sound system holds on (a device that never opens): the process may end around it.
    releaser.detach();
}

} // namespace

CanberraSoundPlayer::CanberraSoundPlayer() : CanberraSoundPlayer(SoundOutputProbe::probe()) {}

CanberraSoundPlayer::CanberraSoundPlayer(const SoundOutputProbe::Findings& findings)
    : CanberraSoundPlayer(contextFor(findings))
{
}

CanberraSoundPlayer::CanberraSoundPlayer(std::unique_ptr<SoundContext> context)
    : m_context(std::move(context))
    , m_state(std::make_shared<State>())
{
}

CanberraSoundPlayer::~CanberraSoundPlayer()
{
    if (m_context) {
        release(std::move(m_context));
    }
}

void CanberraSoundPlayer::play(const QString& eventId)
{
    if (m_context == nullptr || m_state->playing.exchange(true)) {
        return;
    }
    // An error (no sound server, no theme entry) only means silence.
    const bool started = m_context->play(eventId.toUtf8(), [state = m_state] { state->playing.store(false); });
    if (!started) {
        m_state->playing.store(false);
    }
}

} // namespace quillora
