#pragma once

#include "Support/Scheduler.h"

#include <QPointer>

#include <map>
#include <utility>

namespace quillora::test {

// A scheduler whose clock moves only when a test advances it: due actions run in time order
// (ties in scheduling order), including those scheduled by actions while the clock advances.
class ManualScheduler final : public Scheduler {
public:
    TaskId schedule(std::chrono::milliseconds delay, QObject* owner, std::function<void()> action) override;
    void cancel(TaskId task) override;
    bool isPending(TaskId task) const override;
    std::chrono::milliseconds now() const override { return m_now; }

    void advance(std::chrono::milliseconds by);
    // Runs everything pending, however far ahead; returns how many actions ran.
    int runAll();
    int pendingCount() const;

private:
    struct Task {
        TaskId id;
        bool hasOwner;
        QPointer<QObject> owner;
        std::function<void()> action;
    };
    bool runNextDue(std::chrono::milliseconds limit);

    std::chrono::milliseconds m_now{0};
    TaskId m_nextId = 1;
    std::multimap<std::pair<std::chrono::milliseconds, TaskId>, Task> m_tasks;
};

} // namespace quillora::test
