#include "Platform/X11/X11KeyGrabber.h"

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11KeyCodes.h"

#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace quillora {
namespace {

constexpr xcb_keysym_t numLockKeysym = 0xff7f;
// Only the eight modifier bits take part in matching; the rest of a key event's state holds
// pointer buttons and the keyboard group.
constexpr std::uint32_t modifierBits = 0xff;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace

X11KeyGrabber::X11KeyGrabber() : m_connection(X11Connection::application())
{
    if (m_connection != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

X11KeyGrabber::~X11KeyGrabber()
{
    for (const auto& [combination, held] : m_grabs) {
        ungrabMasks(combination.xKeycode, held.masks);
    }
    if (m_connection != nullptr) {
        xcb_flush(m_connection);
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        }
    }
}

std::optional<X11KeyGrabber::Combination> X11KeyGrabber::combinationOf(QKeyCombination keys)
{
    const std::optional<std::uint32_t> keycode = X11KeyCodes::keycode(keys.key());
    if (!keycode) {
        return std::nullopt;
    }
    return Combination{*keycode, X11KeyCodes::modifierMask(keys.keyboardModifiers())};
}

bool X11KeyGrabber::grab(QKeyCombination keys)
{
    const std::optional<Combination> found = combinationOf(keys);
    if (m_connection == nullptr || !found) {
        return false;
    }
    const Combination combination = *found;
    if (m_grabs.contains(combination)) {
        return true;
    }
    // The NumLock bit can move when the keymap changes, so it is looked up at every grab.
    m_numLockMask = queryNumLockMask();
    std::vector<std::uint32_t> masks{combination.modifiers, combination.modifiers | X11KeyCodes::lockMask};
    if (m_numLockMask != 0) {
        masks.push_back(combination.modifiers | m_numLockMask);
        masks.push_back(combination.modifiers | X11KeyCodes::lockMask | m_numLockMask);
    }

    // owner_events off: a press reaches the root window even when one of our windows has focus.
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_window_t root : rootWindows()) {
        for (const std::uint32_t mask : masks) {
            cookies.push_back(xcb_grab_key_checked(m_connection, 0, root, static_cast<std::uint16_t>(mask),
                                                   static_cast<xcb_keycode_t>(combination.xKeycode),
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool refused = cookies.empty();
    for (const xcb_void_cookie_t cookie : cookies) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        refused = refused || error != nullptr;
    }
    if (refused) {
        // Releases only our own variants; another client's grab of the same keys stays untouched.
        ungrabMasks(combination.xKeycode, masks);
        xcb_flush(m_connection);
        return false;
    }
    m_grabs.emplace(combination, Grab{keys, std::move(masks)});
    m_keys.erase(combination.xKeycode);
    return true;
}

void X11KeyGrabber::ungrab(QKeyCombination keys)
{
    const std::optional<Combination> combination = combinationOf(keys);
    const auto found = combination ? m_grabs.find(*combination) : m_grabs.end();
    if (found == m_grabs.end()) {
        return;
    }
    const std::uint32_t xKeycode = combination->xKeycode;
    ungrabMasks(xKeycode, found->second.masks);
    xcb_flush(m_connection);
    m_grabs.erase(found);
    // A key held during the ungrab sends its release elsewhere; forget it so that its next
    // press is not taken for a repeat.
    if (!isGrabbedKeycode(xKeycode)) {
        m_keys.erase(xKeycode);
    }
}

bool X11KeyGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || m_grabs.empty()) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    const std::vector<std::uint32_t> roots = rootWindows();
    const bool onRoot = std::find(roots.begin(), roots.end(), key->event) != roots.end();
    return handleKeyEvent(type == XCB_KEY_PRESS, onRoot, key->detail, key->state, key->time);
}

bool X11KeyGrabber::handleKeyEvent(bool press, bool onRoot, std::uint32_t xKeycode, std::uint32_t state,
                                   std::uint32_t time)
{
    if (!isGrabbedKeycode(xKeycode)) {
        return false;
    }
    KeyState& key = m_keys[xKeycode];
    if (!press) {
        // Noted wherever it arrives: a keyboard grab of one of our windows (a popup) takes the
        // release away from the root window, and a missed release would swallow the next press.
        key.down = false;
        key.released = true;
        key.lastReleaseTime = time;
        return onRoot;
    }
    if (!onRoot) {
        return false;
    }
    // Auto-repeat shows as presses while the key is down (detectable auto-repeat) or as a
    // release and a press that carry the same server time.
    const bool repeat = key.down || (key.released && key.lastReleaseTime == time);
    key.down = true;
    if (repeat) {
        return true;
    }
    const std::uint32_t modifiers = state & modifierBits & ~(X11KeyCodes::lockMask | m_numLockMask);
    const auto grabbed = m_grabs.find(Combination{xKeycode, modifiers});
    if (grabbed == m_grabs.end()) {
        return true;
    }
    reportPressed(grabbed->second.keys);
    return true;
}

bool X11KeyGrabber::isGrabbedKeycode(std::uint32_t xKeycode) const
{
    const auto first = m_grabs.lower_bound(Combination{xKeycode, 0});
    return first != m_grabs.end() && first->first.xKeycode == xKeycode;
}

std::uint32_t X11KeyGrabber::queryNumLockMask() const
{
    std::unique_ptr<xcb_key_symbols_t, void (*)(xcb_key_symbols_t*)> symbols(xcb_key_symbols_alloc(m_connection),
                                                                             xcb_key_symbols_free);
    if (!symbols) {
        return 0;
    }
    XcbReply<xcb_keycode_t> numLockCodes(xcb_key_symbols_get_keycode(symbols.get(), numLockKeysym));
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!numLockCodes || !mapping) {
        return 0;
    }
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    std::uint32_t mask = 0;
    // Shift, Lock and Control (0 to 2) never stand for NumLock; Mod1 to Mod5 may.
    for (int modifier = 3; modifier < 8; ++modifier) {
        for (int index = 0; index < perModifier; ++index) {
            const xcb_keycode_t code = codes[modifier * perModifier + index];
            for (const xcb_keycode_t* numLock = numLockCodes.get(); code != 0 && *numLock != 0; ++numLock) {
                if (*numLock == code) {
                    mask |= 1u << modifier;
                }
            }
        }
    }
    return mask;
}

std::vector<std::uint32_t> X11KeyGrabber::rootWindows() const
{
    std::vector<std::uint32_t> roots;
    if (m_connection == nullptr) {
        return roots;
    }
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem > 0; xcb_screen_next(&it)) {
        roots.push_back(it.data->root);
    }
    return roots;
}

void X11KeyGrabber::ungrabMasks(std::uint32_t xKeycode, const std::vector<std::uint32_t>& masks) const
{
    for (const xcb_window_t root : rootWindows()) {
        for (const std::uint32_t mask : masks) {
            xcb_ungrab_key(m_connection, static_cast<xcb_keycode_t>(xKeycode), root, static_cast<std::uint16_t>(mask));
        }
    }
}

} // namespace quillora
