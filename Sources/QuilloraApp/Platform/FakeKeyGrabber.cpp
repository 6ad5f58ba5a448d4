/*
 * Simulates session key grabs with a held set, a refused set and a log; press() reports through
 * the base class's callback just for held combinations.
 */
#include "Platform/FakeKeyGrabber.h"

namespace quillora {

bool FakeKeyGrabber::grab(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask)
{
    const Combination combination{evdevKeyCode, xModifierMask};
    // Checked before refusals, so a held combination still succeeds after refuse(), and repeating
    // a grab adds no log entry.
    if (m_grabbed.contains(combination)) {
        return true;
    }
    if (m_refused.contains(combination)) {
        return false;
    }
    m_grabbed.insert(combination);
    m_grabLog.push_back(combination);
    return true;
}

void FakeKeyGrabber::ungrab(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask)
{
    // The log entry stays, and so does a refusal.
    m_grabbed.erase({evdevKeyCode, xModifierMask});
}

void FakeKeyGrabber::refuse(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask)
{
    m_refused.insert({evdevKeyCode, xModifierMask});
}

bool FakeKeyGrabber::press(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) const
{
    if (!m_grabbed.contains({evdevKeyCode, xModifierMask})) {
        return false;
    }
    reportPressed(evdevKeyCode, xModifierMask);
    return true;
}

} // namespace quillora
