#pragma once

#include "HotKeys/HotKeyManager.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Support/TestHotKeys.h"

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

// Header only: the shared test support links the core alone, and only App tests use this.
namespace quillora::test {

// In-memory grabber for tests: records grabs in order, refuses chosen combinations the way
// another client's grab would, and delivers presses on request.
class FakeKeyGrabber final : public GlobalKeyGrabber {
public:
    bool grab(QKeyCombination keys) override
    {
        if (m_grabbed.contains(keys))
            return true;
        if (m_refused.contains(keys))
            return false;
        m_grabbed.insert(keys);
        m_grabLog.push_back(keys);
        return true;
    }
    void ungrab(QKeyCombination keys) override { m_grabbed.erase(keys); }

    // Later grabs of the combination fail; an existing grab stays.
    void refuse(QKeyCombination keys) { m_refused.insert(keys); }
    // Delivers a press when the combination is grabbed, as the session would; returns whether it was.
    bool press(QKeyCombination keys) const
    {
        if (!m_grabbed.contains(keys))
            return false;
        reportPressed(keys);
        return true;
    }

    // The desktop assigns its own trigger to a combination, as a portal does.
    void assignTrigger(QKeyCombination keys, const QString& trigger)
    {
        m_triggers[keys] = trigger;
        reportTriggersChanged();
    }
    std::optional<QString> assignedTrigger(QKeyCombination keys) const override
    {
        const auto found = m_triggers.find(keys);
        if (found == m_triggers.end())
            return std::nullopt;
        return found->second;
    }

    // A desktop that binds the grabs only once it has answered, as a portal does: the answer
    // comes through the triggers-changed report of the binding.
    void setBindsShortcuts(bool binds)
    {
        m_binds = binds;
        reportTriggersChanged();
    }
    bool bindsShortcuts() const override { return m_binds; }

    using Combinations = std::set<QKeyCombination, KeyCombinationOrder>;
    const Combinations& grabbed() const { return m_grabbed; }
    // Every successful grab, in call order.
    const std::vector<QKeyCombination>& grabLog() const { return m_grabLog; }
    void clearLog() { m_grabLog.clear(); }

private:
    Combinations m_grabbed;
    Combinations m_refused;
    std::map<QKeyCombination, QString, KeyCombinationOrder> m_triggers;
    std::vector<QKeyCombination> m_grabLog;
    bool m_binds = true;
};

// Puts a fresh fake under the process's hot-key manager and hands it back (the manager owns it).
inline FakeKeyGrabber* installFakeKeyGrabber()
{
    auto fake = std::make_unique<FakeKeyGrabber>();
    FakeKeyGrabber* grabber = fake.get();
    test::hotKeys().replaceGrabber(std::move(fake));
    return grabber;
}

} // namespace quillora::test
