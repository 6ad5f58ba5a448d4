/*
 * Runs each delayed action on its own single-shot QTimer and finds it again by task id. An id
 * leaves the table when its action fires or is cancelled. A timer destroyed with its owner leaves
 * a null QPointer, which reads as not pending.
 */
#include "Support/QtScheduler.h"

#include <QObject>
#include <QTimer>

namespace quillora {

QtScheduler::QtScheduler() : m_context(new QObject)
{
    m_clock.start();
}

QtScheduler::~QtScheduler()
{
    delete m_context;
}

Scheduler::TaskId QtScheduler::schedule(std::chrono::milliseconds delay, QObject* owner, std::function<void()> action)
{
    const TaskId id = m_nextId++;
    auto* timer = new QTimer(owner ? owner : m_context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, action = std::move(action)] {
        // Removed before the action runs, so that the action finds its own task no longer pending.
        m_timers.remove(id);
        timer->deleteLater();
        action();
    });
    m_timers.insert(id, timer);
    // A negative delay becomes zero, and the action still waits for the event loop.
    timer->start(std::max<std::chrono::milliseconds>(delay, std::chrono::milliseconds(0)));
    return id;
}

void QtScheduler::cancel(TaskId task)
{
    const QPointer<QTimer> timer = m_timers.take(task);
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
}

bool QtScheduler::isPending(TaskId task) const
{
    const QPointer<QTimer> timer = m_timers.value(task);
    return timer && timer->isActive();
}

std::chrono::milliseconds QtScheduler::now() const
{
    return std::chrono::milliseconds(m_clock.elapsed());
}

Scheduler& Scheduler::system()
{
    static QtScheduler scheduler;
    return scheduler;
}

} // namespace quillora
