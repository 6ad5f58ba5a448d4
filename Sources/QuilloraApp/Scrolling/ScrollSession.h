#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

class QObject;

namespace quillora {

class Scheduler;

// The life of one scrolling capture, from its start until it reports or is dropped. Each end
// opens a new generation, so a step scheduled for an ended or replaced capture does nothing.
// Main thread only.
class ScrollSession final {
public:
    using Generation = quint64;

    // owner bounds the life of every scheduled step.
    ScrollSession(Scheduler& scheduler, QObject& owner);

    Scheduler& scheduler() const { return m_scheduler; }
    Generation generation() const { return m_generation; }
    bool isRunning() const { return m_running; }
    bool isFinishing() const { return m_finishing; }

    void begin();
    // The capture is being built: no more steps of its loops run.
    void startFinishing() { m_finishing = true; }
    // Drops every step scheduled so far, and a start still waiting for the desktop.
    void end();

    // Runs step after delay unless the session has ended or been replaced by then.
    void later(std::chrono::milliseconds delay, std::function<void()> step);
    // Runs step from the main loop unless a newer session has started by then.
    void report(std::function<void()> step);

private:
    Scheduler& m_scheduler;
    QObject& m_owner;
    Generation m_generation = 0;
    bool m_running = false;
    bool m_finishing = false;
};

} // namespace quillora
