#include "HotKeys/TemporaryEscapeKey.h"

#include "HotKeys/HotKeyManager.h"

namespace quillora {

TemporaryEscapeKey::Token HotKeyEscapeKey::acquire(std::function<void()> onPress)
{
    HotKeyManager::shared().registerTemporaryEscape(std::move(onPress));
    m_holder = m_next++;
    return m_holder;
}

void HotKeyEscapeKey::release(Token token)
{
    if (token == none || token != m_holder) {
        return;
    }
    HotKeyManager::shared().unregisterTemporaryEscape();
    m_holder = none;
}

} // namespace quillora
