/*
 * Runs a producer and a consumer around one lock: add() appends paths and starts the worker on
 * first use, the worker decodes one path at a time outside the lock, and deliver() passes the
 * result on in the owner's thread. The paths, the waiting count and the stop flag are shared under
 * the mutex; the outstanding count stays with the owner's thread and needs no lock.
 */
#include "Storage/ImportQueue.h"

#include <QMetaObject>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace quillora {

namespace {

// Decoded images waiting for the owner; the worker pauses beyond this.
constexpr int maximumWaiting = 2;

} // namespace

struct ImportQueue::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QString> paths;
    int waiting = 0;
    bool stopping = false;
};

ImportQueue::ImportQueue(Decoder decoder, ResultHandler onResult, std::function<void()> onDrained, QObject* parent)
    : QObject(parent)
    , m_decoder(std::move(decoder))
    , m_onResult(std::move(onResult))
    , m_onDrained(std::move(onDrained))
    , m_shared(std::make_shared<Shared>())
{
}

ImportQueue::~ImportQueue()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->changed.notify_all();
    // Joined before the members are destroyed, because the worker still calls m_decoder through
    // this.
    if (m_worker.joinable())
        m_worker.join();
}

void ImportQueue::add(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    m_outstanding += paths.size();
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->paths.insert(m_shared->paths.end(), paths.begin(), paths.end());
    }
    m_shared->changed.notify_all();
    if (m_worker.joinable())
        return;
    m_worker = std::thread([this, shared = m_shared] {
        for (;;) {
            QString path;
            {
                std::unique_lock lock(shared->mutex);
                shared->changed.wait(lock, [&] {
                    // With two images taken and undelivered the worker sleeps until deliver()
                    // lowers the count; stopping wins even while paths remain.
                    return shared->stopping || (!shared->paths.empty() && shared->waiting < maximumWaiting);
                });
                if (shared->stopping)
                    return;
                path = shared->paths.front();
                shared->paths.pop_front();
                // Counted before decoding, so the file being decoded already holds one of the two
                // places.
                ++shared->waiting;
            }
            auto image = std::make_shared<Expected<ImportedImage>>(m_decoder(path));
            // Delivered unless the queue is gone by then: its posted calls go with it.
            QMetaObject::invokeMethod(
                this, [this, path, image] { deliver(path, std::move(*image)); }, Qt::QueuedConnection);
        }
    });
}

void ImportQueue::deliver(const QString& path, Expected<ImportedImage> image)
{
    {
        const std::lock_guard lock(m_shared->mutex);
        --m_shared->waiting;
    }
    m_shared->changed.notify_all();
    --m_outstanding;
    m_onResult(path, std::move(image));
    // Tested after the handler, so paths it adds postpone the drained call.
    if (m_outstanding == 0 && m_onDrained)
        m_onDrained();
}

} // namespace quillora
