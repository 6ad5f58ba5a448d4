#include "Platform/DeferredFlavour.h"

#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>

namespace quillora {

struct DeferredFlavour::State {
    std::mutex mutex;
    std::condition_variable made;
    Producer produce;
    bool queued = false;
    bool making = false;
    bool done = false;
    QByteArray bytes;

    // Makes the bytes unless they are made or under way; waits for them when under way.
    QByteArray take()
    {
        std::unique_lock lock(mutex);
        made.wait(lock, [this] { return !making; });
        if (!done) {
            making = true;
            Producer maker = std::move(produce);
            produce = nullptr;
            lock.unlock();
            QByteArray result;
            // Out of memory for a large encoding: the flavour is offered empty, and waiters and
            // the thread making it go on.
            try {
                if (maker)
                    result = maker();
            } catch (const std::bad_alloc&) {
                result.clear();
            }
            // The maker's inputs (a bitmap, the PNG) go before the waiters are woken.
            maker = nullptr;
            lock.lock();
            bytes = std::move(result);
            making = false;
            done = true;
            made.notify_all();
        }
        return bytes;
    }
};

namespace {

// The flavours waiting to be made ahead, oldest first, and whether a thread is making them.
struct Queue {
    std::mutex mutex;
    std::deque<std::weak_ptr<void>> waiting;
    bool running = false;
};

Queue& queue()
{
    static Queue instance;
    return instance;
}

} // namespace

DeferredFlavour::DeferredFlavour(QString mimeType, Producer produce)
    : m_mimeType(std::move(mimeType))
    , m_state(std::make_shared<State>())
{
    m_state->produce = std::move(produce);
}

void DeferredFlavour::start() const
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->queued || m_state->done || m_state->making)
            return;
        m_state->queued = true;
    }
    Queue& waiting = queue();
    std::lock_guard lock(waiting.mutex);
    waiting.waiting.push_back(m_state);
    if (waiting.running)
        return;
    waiting.running = true;
    QThreadPool::globalInstance()->start(&DeferredFlavour::runQueued);
}

void DeferredFlavour::runQueued()
{
    Queue& waiting = queue();
    for (;;) {
        std::shared_ptr<State> state;
        {
            std::lock_guard lock(waiting.mutex);
            if (waiting.waiting.empty()) {
                waiting.running = false;
                return;
            }
            state = std::static_pointer_cast<State>(waiting.waiting.front().lock());
            waiting.waiting.pop_front();
        }
        // Replaced before its turn: nobody can ask for it any more.
        if (state)
            state->take();
    }
}

QByteArray DeferredFlavour::bytes() const
{
    return m_state->take();
}

} // namespace quillora
