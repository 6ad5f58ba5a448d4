/*
 * Holds tasks in a map sorted by due time and then id, so the first entry is the next to run. Both
 * advance() and runAll() go through runNextDue(), which moves the clock to that entry and takes it
 * out. A task whose owner was destroyed stays in the map until its turn, but is neither run nor
 * counted.
 */
#include "Support/ManualScheduler.h"

#include <algorithm>

namespace quillora::test {

Scheduler::TaskId ManualScheduler::schedule(std::chrono::milliseconds delay, QObject* owner,
                                            std::function<void()> action)
{
    const TaskId id = m_nextId++;
    const auto due = m_now + std::max(delay, std::chrono::milliseconds(0));
    m_tasks.emplace(std::make_pair(due, id), Task{id, owner != nullptr, owner, std::move(action)});
    return id;
}

void ManualScheduler::cancel(TaskId task)
{
    std::erase_if(m_tasks, [task](const auto& entry) { return entry.second.id == task; });
}

bool ManualScheduler::isPending(TaskId task) const
{
    return std::any_of(m_tasks.begin(), m_tasks.end(), [task](const auto& entry) {
        return entry.second.id == task && (!entry.second.hasOwner || entry.second.owner);
    });
}

bool ManualScheduler::runNextDue(std::chrono::milliseconds limit)
{
    if (m_tasks.empty() || m_tasks.begin()->first.first > limit) {
        return false;
    }
    // Taken out before it runs, so the action may schedule or cancel tasks, even its own id,
    // without destroying the function being executed.
    auto node = m_tasks.extract(m_tasks.begin());
    m_now = std::max(m_now, node.key().first);
    Task& task = node.mapped();
    if (!task.hasOwner || task.owner) {
        task.action();
    }
    return true;
}

void ManualScheduler::advance(std::chrono::milliseconds by)
{
    const auto target = m_now + by;
    while (runNextDue(target)) {}
    // The last task may fall short of the target: from 0, advance(100) runs a task due at 30 with
    // now() at 30, then ends at 100.
    m_now = target;
}

int ManualScheduler::runAll()
{
    int count = 0;
    while (!m_tasks.empty()) {
        const bool live = !m_tasks.begin()->second.hasOwner || m_tasks.begin()->second.owner;
        runNextDue(m_tasks.begin()->first.first);
        count += live ? 1 : 0;
    }
    return count;
}

int ManualScheduler::pendingCount() const
{
    return static_cast<int>(std::count_if(m_tasks.begin(), m_tasks.end(), [](const auto& entry) {
        return !entry.second.hasOwner || entry.second.owner;
    }));
}

} // namespace quillora::test
