#pragma once

#include "Platform/GlobalKeyGrabber.h"
#include "System/HotKeyManager.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

// Header only: the shared test support links the core alone, and only App tests use this.
namespace quillora::test {

// In-memory grabber for tests: records grabs in order, refuses chosen combinations the way
// another client's grab would, and delivers presses on request.
class FakeKeyGrabber final : public GlobalKeyGrabber {
public:
    using Combination = std::pair<std::uint32_t, std::uint32_t>; // evdev code, X modifier mask

    bool grab(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) override
    {
        const Combination combination{evdevKeyCode, xModifierMask};
        if (m_grabbed.contains(combination))
            return true;
        if (m_refused.contains(combination))
            return false;
        m_grabbed.insert(combination);
        m_grabLog.push_back(combination);
        return true;
    }
    void ungrab(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) override
    {
        m_grabbed.erase({evdevKeyCode, xModifierMask});
    }

    // Later grabs of the combination fail; an existing grab stays.
    void refuse(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask)
    {
        m_refused.insert({evdevKeyCode, xModifierMask});
    }
    // Delivers a press when the combination is grabbed, as the session would; returns whether it was.
    bool press(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) const
    {
        if (!m_grabbed.contains({evdevKeyCode, xModifierMask}))
            return false;
        reportPressed(evdevKeyCode, xModifierMask);
        return true;
    }

    // The desktop assigns its own trigger to a combination, as a portal does.
    void assignTrigger(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask, const QString& trigger)
    {
        m_triggers[{evdevKeyCode, xModifierMask}] = trigger;
        reportTriggersChanged();
    }
    std::optional<QString> assignedTrigger(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) const override
    {
        const auto found = m_triggers.find({evdevKeyCode, xModifierMask});
        if (found == m_triggers.end())
            return std::nullopt;
        return found->second;
    }

    const std::set<Combination>& grabbed() const { return m_grabbed; }
    // Every successful grab, in call order.
    const std::vector<Combination>& grabLog() const { return m_grabLog; }
    void clearLog() { m_grabLog.clear(); }

private:
    std::set<Combination> m_grabbed;
    std::set<Combination> m_refused;
    std::map<Combination, QString> m_triggers;
    std::vector<Combination> m_grabLog;
};

// Puts a fresh fake under the process's hot-key manager and hands it back (the manager owns it).
inline FakeKeyGrabber* installFakeKeyGrabber()
{
    auto fake = std::make_unique<FakeKeyGrabber>();
    FakeKeyGrabber* grabber = fake.get();
    HotKeyManager::shared().replaceGrabber(std::move(fake));
    return grabber;
}

} // namespace quillora::test
