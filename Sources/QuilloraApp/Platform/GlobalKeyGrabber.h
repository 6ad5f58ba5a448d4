#pragma once

#include <QKeyCombination>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace quillora {

// Orders combinations by key, then modifiers, for maps and sets of them.
struct KeyCombinationOrder {
    bool operator()(QKeyCombination a, QKeyCombination b) const
    {
        return std::pair(int(a.key()), a.keyboardModifiers().toInt())
               < std::pair(int(b.key()), b.keyboardModifiers().toInt());
    }
};

// Session-wide key grabs: a grabbed key with its exact modifiers reaches this process whichever
// application has the keyboard focus.
//
// A combination names its key by the Qt::Key that key types on a US layout, which makes it a
// key position: Ctrl+S stays on the key right of A under a Russian layout, where that key types
// a Cyrillic letter. Qt::Key_Enter is the keypad's Enter. Its modifiers are Ctrl, Alt, Shift and
// Meta (Super); a backend ignores the lock keys on its own.
class GlobalKeyGrabber {
public:
    using PressedCallback = std::function<void(QKeyCombination keys)>;
    using RefusedCallback = PressedCallback;
    using TriggersChangedCallback = std::function<void()>;

    virtual ~GlobalKeyGrabber() = default;

    // False when the session refuses the combination (another client holds it, no X server).
    virtual bool grab(QKeyCombination keys) = 0;
    // Names the combination grabbed next for the desktop's own list of shortcuts, where it keeps
    // one (a portal): a stable id ("capture-area") and the words it shows ("Capture Area").
    virtual void nameNextGrab(const QString& id, const QString& description)
    {
        (void)id;
        (void)description;
    }
    // Harmless for a combination that is not grabbed.
    virtual void ungrab(QKeyCombination keys) = 0;

    // Called once per physical press of a grabbed combination (auto-repeat filtered out), on the
    // main thread, from inside event dispatch, with the combination as it was grabbed.
    void setPressedCallback(PressedCallback callback) { m_pressed = std::move(callback); }
    // A backend that answers later (a portal) refuses a combination it had accepted here.
    void setRefusedCallback(RefusedCallback callback) { m_refused = std::move(callback); }

    // The trigger the desktop assigned to a combination, in its own words, where the desktop
    // chooses it (a portal); none where the combination itself is the trigger.
    virtual std::optional<QString> assignedTrigger(QKeyCombination keys) const
    {
        (void)keys;
        return std::nullopt;
    }
    // True when the combinations grabbed here reach us: always for grabs, and for a desktop that
    // binds them only once it has said so (a portal that merely exists binds nothing).
    virtual bool bindsShortcuts() const { return true; }
    // Called when assignedTrigger() may answer differently.
    void setTriggersChangedCallback(TriggersChangedCallback callback) { m_triggersChanged = std::move(callback); }

protected:
    void reportPressed(QKeyCombination keys) const
    {
        if (m_pressed) {
            m_pressed(keys);
        }
    }

    void reportRefused(QKeyCombination keys) const
    {
        if (m_refused) {
            m_refused(keys);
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
