/*
 * Adds a per-loop generation check to the session's own, so one loop can be replaced while the
 * session continues.
 */
#include "Scrolling/ScrollLoopSteps.h"

#include "Scrolling/ScrollSession.h"

namespace quillora {

void ScrollLoopSteps::later(std::chrono::milliseconds delay, std::function<void()> step)
{
    const quint64 generation = m_generation;
    m_session.later(delay, [this, generation, step = std::move(step)] {
        if (generation == m_generation && !m_session.isFinishing())
            step();
    });
}

} // namespace quillora
