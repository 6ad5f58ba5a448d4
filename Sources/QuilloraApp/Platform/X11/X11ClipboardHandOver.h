#pragma once

#include "Platform/ClipboardHandOver.h"

#include <QAbstractNativeEventFilter>
#include <QTimer>

#include <chrono>
#include <cstdint>

namespace quillora {

// The freedesktop clipboard-manager hand-over (SAVE_TARGETS to the CLIPBOARD_MANAGER owner),
// asked while the event loop still runs. Qt makes the same request as it tears down and then
// waits up to 5 s for the answer, which some managers never give. Here the wait ends once the
// manager has answered, once it has asked nothing for a moment, or after a cap; then the
// clipboard is given up, so that Qt does not ask again. A manager keeps what it saved when the
// owner leaves.
class X11ClipboardHandOver final : public ClipboardHandOver, private QAbstractNativeEventFilter {
public:
    // A manager at work asks for the next flavour, or the next piece of a large one, within
    // milliseconds; one that says nothing this long is not saving anything.
    static constexpr std::chrono::milliseconds silenceLimit{150};
    // However busy the manager is, quitting waits no longer.
    static constexpr std::chrono::milliseconds limit{2000};

    X11ClipboardHandOver();
    ~X11ClipboardHandOver() override;
    X11ClipboardHandOver(const X11ClipboardHandOver&) = delete;
    X11ClipboardHandOver& operator=(const X11ClipboardHandOver&) = delete;

    void handOver(std::function<void()> done) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void finish();

    std::uint32_t m_requestor = 0;
    QTimer m_silence;
    QTimer m_limit;
    std::function<void()> m_done;
};

} // namespace quillora
