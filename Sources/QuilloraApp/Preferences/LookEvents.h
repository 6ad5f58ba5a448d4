#pragma once

#include <QEvent>

namespace quillora {

class AppSettings;

// A view that draws with the program's look: the theme's colours, the active language's texts and
// the interface scale. applyLook runs on every change of any of them, once the new state is in place
// (the application palette applied, the catalogue switched), a parent after its children.
class LookFollower {
public:
    virtual void applyLook() = 0;

protected:
    // Makes sure the changes are delivered from now on, also where nothing follows any settings.
    LookFollower();
    ~LookFollower() = default;
};

namespace LookEvents {

// The registered event of a look change.
QEvent::Type type();
// Sends a look change to every top-level window and panel, each passing it on to its children as Qt
// passes LanguageChange; the followers among them apply the look. Runs by itself when the appearance,
// the language or the process-wide interface scale changes, and when the interface scale of
// settings it follows does; a change announced twice (the settings' scale and the process-wide
// scale following it) runs it once.
void deliver();
// A change of these settings' interface scale is a look change too, for as long as they live. Asking
// twice for the same settings follows them once.
void follow(const AppSettings& settings);

} // namespace LookEvents

} // namespace quillora
