#pragma once

#include "Support/Scheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>

class QTimer;

namespace quillora {

// Scheduler on single-shot QTimers, each parented to its task's owner (or to the scheduler's
// own context object), so a destroyed owner takes its pending actions with it.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    TaskId schedule(std::chrono::milliseconds delay, QObject* owner, std::function<void()> action) override;
    void cancel(TaskId task) override;
    bool isPending(TaskId task) const override;
    std::chrono::milliseconds now() const override;

private:
    QObject* m_context;
    QHash<TaskId, QPointer<QTimer>> m_timers;
    TaskId m_nextId = 1;
    QElapsedTimer m_clock;
};

} // namespace quillora
