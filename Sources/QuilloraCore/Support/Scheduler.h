#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

class QObject;

namespace quillora {

// Every delay of the program (debounced saves, toasts, countdowns, settle times, frame timers)
// goes through one Scheduler, so timelines run on a manual clock in tests. An action runs once,
// on the thread that scheduled it; it is dropped when its owner is destroyed first.
class Scheduler {
public:
    using TaskId = quint64;
    static constexpr TaskId noTask = 0;

    virtual ~Scheduler() = default;

    // Runs action once after delay; owner bounds its life (null: lives until it runs or is cancelled).
    virtual TaskId schedule(std::chrono::milliseconds delay, QObject* owner, std::function<void()> action) = 0;
    // Cancelling a task that has run or is unknown does nothing.
    virtual void cancel(TaskId task) = 0;
    virtual bool isPending(TaskId task) const = 0;
    // A monotonic clock, the one the delays are measured on.
    virtual std::chrono::milliseconds now() const = 0;

    // The program's scheduler: single-shot QTimers parented to their owners.
    static Scheduler& system();
};

} // namespace quillora
