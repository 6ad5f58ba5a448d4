/*
 * Hands out tokens for the temporary Escape key; only the latest one can release it.
 */
#include "HotKeys/TemporaryEscapeKey.h"

#include "HotKeys/HotKeyManager.h"

namespace quillora {

TemporaryEscapeKey::Token HotKeyEscapeKey::acquire(std::function<void()> onPress)
{
    m_hotKeys.registerTemporaryEscape(std::move(onPress));
    m_holder = m_next++;
    return m_holder;
}

void HotKeyEscapeKey::release(Token token)
{
    // An older token leaves the newer registration in place.
    if (token == none || token != m_holder) {
        return;
    }
    m_hotKeys.unregisterTemporaryEscape();
    m_holder = none;
}

} // namespace quillora
