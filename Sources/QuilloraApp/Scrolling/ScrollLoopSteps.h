#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

namespace quillora {

class ScrollSession;

// The scheduled steps of one driver loop. Restarting the loop opens a new generation, so a step
// of the replaced run does nothing; so does any step once the session ends or starts finishing.
class ScrollLoopSteps final {
public:
    explicit ScrollLoopSteps(ScrollSession& session) : m_session(session) {}

    // Drops every step scheduled so far.
    void restart() { ++m_generation; }
    quint64 generation() const { return m_generation; }

    void later(std::chrono::milliseconds delay, std::function<void()> step);

private:
    ScrollSession& m_session;
    quint64 m_generation = 0;
};

} // namespace quillora
