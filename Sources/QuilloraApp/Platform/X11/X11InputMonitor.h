#pragma once

#include "Platform/InputMonitor.h"

#include <QSet>

#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace quillora {

// XInput2 raw button (4 to 7) and key presses on the root window, read on the main thread from
// a connection of its own. Raw events arrive whichever program has the focus or a grab. Events
// whose source is an XTest device are synthetic, ours among them, and are skipped unless the
// monitor is told to report them (tests drive it with xdotool, which is XTest too).
class X11InputMonitor final : public InputMonitor {
public:
    enum class Synthetic { ignore, report };

    explicit X11InputMonitor(Synthetic synthetic = Synthetic::ignore);
    ~X11InputMonitor() override;

    [[nodiscard]] Expected<void> start() override;
    void stop() override;
    bool isRunning() const override { return m_connection != nullptr; }

private:
    void readEvents();

    Synthetic m_synthetic;
    xcb_connection_t* m_connection = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::uint8_t m_inputOpcode = 0;
    QSet<std::uint16_t> m_xtestDevices;
};

} // namespace quillora
