#pragma once

#include "HotKeys/HotKeyManager.h"
#include "Platform/KeyGrabberShare.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/ScreenAccessCheck.h"
#include "Platform/SessionPlatform.h"
#include "SessionAccess/PermissionsManager.h"

namespace quillora::test {

// The session's backends as the program builds them, once per test process (never destroyed,
// like the hot-key manager that holds a client of its key grabber), wired as the program wires
// them: the hot keys on its key grabber, the permissions on its consent check.
inline SessionPlatform& sessionPlatform()
{
    static SessionPlatform* platform = [] {
        auto* made = new SessionPlatform(BackendLoader::load(SessionBackends::shared()));
        HotKeyManager::shared().replaceGrabber(made->keys->client());
        PermissionsManager::useSession(made->backends, *made->screenAccess);
        return made;
    }();
    return *platform;
}

// The hot-key manager on the session's key grabber.
inline HotKeyManager& sessionHotKeys()
{
    sessionPlatform();
    return HotKeyManager::shared();
}

} // namespace quillora::test
