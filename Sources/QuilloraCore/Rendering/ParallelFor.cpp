#include "Rendering/ParallelFor.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace quillora {

namespace {

QThreadPool& renderPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        // Idle threads cost nothing; starting a dozen again after each pause costs the next capture.
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// Shared by the caller and its helpers; helpers that start after the last chunk was claimed only
// touch the counters, never the body, so the body may die with the caller's frame.
struct Job {
    const std::function<void(int, int)>* body = nullptr;
    int count = 0;
    int chunkSize = 1;
    int chunks = 0;
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::mutex mutex;
    std::condition_variable allDone;

    void work()
    {
        for (;;) {
            const int chunk = next.fetch_add(1, std::memory_order_relaxed);
            if (chunk >= chunks)
                return;
            const int begin = chunk * chunkSize;
            (*body)(begin, std::min(count, begin + chunkSize));
            if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks) {
                std::lock_guard lock(mutex);
                allDone.notify_all();
            }
        }
    }
};

} // namespace

void parallelFor(int count, int grain, const std::function<void(int begin, int end)>& body)
{
    if (count <= 0)
        return;
    grain = std::max(1, grain);
    const int helpersAvailable = renderPool().maxThreadCount();
    if (count <= grain || helpersAvailable < 1) {
        body(0, count);
        return;
    }
    auto job = std::make_shared<Job>();
    job->body = &body;
    job->count = count;
    job->chunkSize = grain;
    job->chunks = (count + grain - 1) / grain;
    const int helpers = std::min(job->chunks - 1, helpersAvailable);
    for (int i = 0; i < helpers; ++i)
        renderPool().start([job] { job->work(); });
    job->work();
    std::unique_lock lock(job->mutex);
    job->allDone.wait(lock, [&] { return job->finished.load(std::memory_order_acquire) == job->chunks; });
}

} // namespace quillora
