#pragma once

#include "Platform/GlobalKeyGrabber.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace quillora {

// In-memory grabber for tests: records grabs in order, refuses chosen combinations the way
// another client's grab would, and delivers presses on request.
class FakeKeyGrabber final : public GlobalKeyGrabber {
public:
    using Combination = std::pair<std::uint32_t, std::uint32_t>; // evdev code, X modifier mask

    bool grab(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) override;
    void ungrab(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) override;

    // Later grabs of the combination fail; an existing grab stays.
    void refuse(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask);
    // Delivers a press when the combination is grabbed, as the session would; returns whether it was.
    bool press(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) const;

    const std::set<Combination>& grabbed() const { return m_grabbed; }
    // Every successful grab, in call order.
    const std::vector<Combination>& grabLog() const { return m_grabLog; }
    void clearLog() { m_grabLog.clear(); }

private:
    std::set<Combination> m_grabbed;
    std::set<Combination> m_refused;
    std::vector<Combination> m_grabLog;
};

} // namespace quillora
