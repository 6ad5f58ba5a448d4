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
// the language or the interface scale of any settings changes; a change announced twice runs it once.
void deliver();
// A change of these settings' interface scale is a look change too, for as long as they live: the
// settings ask for it as they are made, so views read the scale from the settings they are given and
// follow nothing themselves. Asking twice for the same settings follows them once; settings made off
// the main thread are not followed.
void follow(const AppSettings& settings);

} // namespace LookEvents

} // namespace quillora
