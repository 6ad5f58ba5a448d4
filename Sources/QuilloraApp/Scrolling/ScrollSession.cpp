/*
 * Ties scheduled steps to a session by copying the generation when they are booked and comparing
 * it when they fire. Only end() advances the number, so replacing a session takes end() before
 * begin().
 */
#include "Scrolling/ScrollSession.h"

#include "Support/Scheduler.h"

namespace quillora {

using namespace std::chrono_literals;

ScrollSession::ScrollSession(Scheduler& scheduler, QObject& owner) : m_scheduler(scheduler), m_owner(owner) {}

void ScrollSession::begin()
{
    m_finishing = false;
    m_running = true;
}

void ScrollSession::end()
{
    ++m_generation;
    m_running = false;
    m_finishing = false;
}

void ScrollSession::later(std::chrono::milliseconds delay, std::function<void()> step)
{
    const Generation generation = m_generation;
    m_scheduler.schedule(delay, &m_owner, [this, generation, step = std::move(step)] {
        if (generation == m_generation && m_running)
            step();
    });
}

void ScrollSession::report(std::function<void()> step)
{
    const Generation generation = m_generation;
    m_scheduler.schedule(0ms, &m_owner, [this, generation, step = std::move(step)] {
        // Does not ask for m_running, so an error found before begin() is still delivered.
        if (generation == m_generation)
            step();
    });
}

} // namespace quillora
