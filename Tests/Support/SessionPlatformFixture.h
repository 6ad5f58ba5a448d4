#pragma once

#include "HotKeys/HotKeyManager.h"
#include "HotKeys/ShortcutGuideServices.h"
#include "Platform/KeyGrabberShare.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/ScreenAccessCheck.h"
#include "Platform/SessionPlatform.h"
#include "SessionAccess/PermissionsManager.h"
#include "Support/TestHotKeys.h"

namespace quillora::test {

// The session's backends as the program builds them, once per test process (never destroyed,
// like the hot-key manager that holds a client of its key grabber), wired as the program wires
// them: the hot keys on its key grabber.
inline SessionPlatform& sessionPlatform()
{
    static SessionPlatform* platform = [] {
        auto* made = new SessionPlatform(BackendLoader::load(SessionBackends::detect()));
        test::hotKeys().replaceGrabber(made->keys->client());
        return made;
    }();
    return *platform;
}

// The session's screen access, on its consent check, as the program builds it.
inline PermissionsManager& sessionPermissions()
{
    static auto* permissions = new PermissionsManager(sessionPlatform().backends, *sessionPlatform().screenAccess);
    return *permissions;
}

// The hot-key manager on the session's key grabber.
inline HotKeyManager& sessionHotKeys()
{
    sessionPlatform();
    return test::hotKeys();
}

// The session's shortcut guide with its keyboard-settings program and clipboard, as the program
// hands them to the settings and the first-run window.
inline ShortcutGuideServices sessionShortcutGuide()
{
    return ShortcutGuideServices::system(
        [] { return ShortcutGuide::forThisSession(sessionPlatform().backends, sessionHotKeys()); },
        *sessionPlatform().clipboard);
}

} // namespace quillora::test
