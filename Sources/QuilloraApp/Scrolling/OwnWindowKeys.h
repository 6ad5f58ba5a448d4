#pragma once

#include <QObject>

#include <functional>

namespace quillora {

// While installed, Return, Space, keypad Enter and Escape pressed in any window of ours that has
// the keyboard focus are taken before the window sees them and reported as keys. Where
// no program may watch the keys of others (Wayland) these and the panel's buttons are the only
// way to finish or cancel. Main thread only.
class OwnWindowKeys final : public QObject {
public:
    using KeyCallback = std::function<void(Qt::Key key)>;

    ~OwnWindowKeys() override;

    void install(KeyCallback callback);
    // Harmless when not installed.
    void remove();
    bool isInstalled() const { return m_callback != nullptr; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    KeyCallback m_callback;
};

} // namespace quillora
