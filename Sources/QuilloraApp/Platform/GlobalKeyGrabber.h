#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace quillora {

// X modifier bits as core key events and grabs use them.
namespace XModifier {
inline constexpr std::uint32_t shift = 0x01;
inline constexpr std::uint32_t lock = 0x02;
inline constexpr std::uint32_t control = 0x04;
inline constexpr std::uint32_t mod1 = 0x08;
inline constexpr std::uint32_t mod4 = 0x40;
} // namespace XModifier

// Session-wide key grabs: a grabbed key with its exact modifiers reaches this process whichever
// application has the keyboard focus. Keys are evdev codes; modifiers are X modifier masks
// without the lock modifiers, which a backend ignores on its own.
class GlobalKeyGrabber {
public:
    using PressedCallback = std::function<void(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask)>;

    virtual ~GlobalKeyGrabber() = default;

    // False when the session refuses the combination (another client holds it, no X server).
    virtual bool grab(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) = 0;
    // Harmless for a combination that is not grabbed.
    virtual void ungrab(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) = 0;

    // Called once per physical press of a grabbed combination (auto-repeat filtered out), on the
    // main thread, from inside event dispatch.
    void setPressedCallback(PressedCallback callback) { m_pressed = std::move(callback); }

    // The backend of this session: X11 when Qt runs on xcb, otherwise NullKeyGrabber.
    static std::unique_ptr<GlobalKeyGrabber> createForSession();

protected:
    void reportPressed(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) const
    {
        if (m_pressed) {
            m_pressed(evdevKeyCode, xModifierMask);
        }
    }

private:
    PressedCallback m_pressed;
};

} // namespace quillora
