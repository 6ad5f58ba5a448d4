#pragma once

#include <QtGlobal>

#include <functional>

namespace quillora {

class HotKeyManager;

// The session-wide plain Escape that an overlay holds while it is up. Each holder gets a token
// and only that token releases it, so one panel closing never drops another's key.
class TemporaryEscapeKey {
public:
    using Token = quint64;
    static constexpr Token none = 0;

    virtual ~TemporaryEscapeKey() = default;
    // Takes the key over from whoever held it; the handler runs once per press.
    virtual Token acquire(std::function<void()> onPress) = 0;
    // Releases the key when the token is still its holder; otherwise nothing.
    virtual void release(Token token) = 0;
};

// Over the program's hot-key manager, which outlives it.
class HotKeyEscapeKey final : public TemporaryEscapeKey {
public:
    explicit HotKeyEscapeKey(HotKeyManager& hotKeys) : m_hotKeys(hotKeys) {}
    Token acquire(std::function<void()> onPress) override;
    void release(Token token) override;

private:
    HotKeyManager& m_hotKeys;
    Token m_holder = none;
    Token m_next = 1;
};

} // namespace quillora
