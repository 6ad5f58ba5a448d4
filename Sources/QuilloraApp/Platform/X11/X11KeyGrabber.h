#pragma once

#include "Platform/GlobalKeyGrabber.h"

#include <QAbstractNativeEventFilter>

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace quillora {

// Passive key grabs on the root windows of Qt's own xcb connection. Each grab covers the lock
// variants (none, CapsLock, NumLock, both) so that the lock keys do not change the shortcut; a
// grab that another client already holds (BadAccess) is refused as a whole. Presses arrive
// through a native event filter on the main thread; auto-repeat is filtered out.
class X11KeyGrabber final : public GlobalKeyGrabber, private QAbstractNativeEventFilter {
public:
    // Uses the application's X connection; without one (Wayland, offscreen) every grab fails.
    X11KeyGrabber();
    ~X11KeyGrabber() override;

    X11KeyGrabber(const X11KeyGrabber&) = delete;
    X11KeyGrabber& operator=(const X11KeyGrabber&) = delete;

    bool grab(QKeyCombination keys) override;
    void ungrab(QKeyCombination keys) override;

private:
    struct Combination {
        std::uint32_t xKeycode;
        std::uint32_t modifiers;
        auto operator<=>(const Combination&) const = default;
    };
    // The combination as it was grabbed and the full masks grabbed for it.
    struct Grab {
        QKeyCombination keys;
        std::vector<std::uint32_t> masks;
    };
    // What auto-repeat filtering needs to know of one grabbed key.
    struct KeyState {
        bool down = false;
        bool released = false;
        std::uint32_t lastReleaseTime = 0;
    };

    static std::optional<Combination> combinationOf(QKeyCombination keys);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool handleKeyEvent(bool press, bool onRoot, std::uint32_t xKeycode, std::uint32_t state, std::uint32_t time);
    bool isGrabbedKeycode(std::uint32_t xKeycode) const;
    std::uint32_t queryNumLockMask() const;
    std::vector<std::uint32_t> rootWindows() const;
    void ungrabMasks(std::uint32_t xKeycode, const std::vector<std::uint32_t>& masks) const;

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_numLockMask = 0;
    std::map<Combination, Grab> m_grabs;
    std::map<std::uint32_t, KeyState> m_keys;
};

} // namespace quillora
