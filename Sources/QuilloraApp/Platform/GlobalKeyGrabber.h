#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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
    using RefusedCallback = PressedCallback;
    using TriggersChangedCallback = std::function<void()>;

    virtual ~GlobalKeyGrabber() = default;

    // False when the session refuses the combination (another client holds it, no X server).
    virtual bool grab(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) = 0;
    // Names the combination grabbed next for the desktop's own list of shortcuts, where it keeps
    // one (a portal): a stable id ("capture-area") and the words it shows ("Capture Area").
    virtual void nameNextGrab(const QString& id, const QString& description)
    {
        (void)id;
        (void)description;
    }
    // Harmless for a combination that is not grabbed.
    virtual void ungrab(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) = 0;

    // Called once per physical press of a grabbed combination (auto-repeat filtered out), on the
    // main thread, from inside event dispatch.
    void setPressedCallback(PressedCallback callback) { m_pressed = std::move(callback); }
    // A backend that answers later (a portal) refuses a combination it had accepted here.
    void setRefusedCallback(RefusedCallback callback) { m_refused = std::move(callback); }

    // The trigger the desktop assigned to a combination, in its own words, where the desktop
    // chooses it (a portal); none where the combination itself is the trigger.
    virtual std::optional<QString> assignedTrigger(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) const
    {
        (void)evdevKeyCode;
        (void)xModifierMask;
        return std::nullopt;
    }
    // True when the combinations grabbed here reach us: always for grabs, and for a desktop that
    // binds them only once it has said so (a portal that merely exists binds nothing).
    virtual bool bindsShortcuts() const { return true; }
    // Called when assignedTrigger() may answer differently.
    void setTriggersChangedCallback(TriggersChangedCallback callback) { m_triggersChanged = std::move(callback); }

protected:
    void reportPressed(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) const
    {
        if (m_pressed) {
            m_pressed(evdevKeyCode, xModifierMask);
        }
    }

    void reportRefused(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) const
    {
        if (m_refused) {
            m_refused(evdevKeyCode, xModifierMask);
        }
    }
    void reportTriggersChanged() const
    {
        if (m_triggersChanged) {
            m_triggersChanged();
        }
    }

private:
    PressedCallback m_pressed;
    RefusedCallback m_refused;
    TriggersChangedCallback m_triggersChanged;
};

} // namespace quillora
