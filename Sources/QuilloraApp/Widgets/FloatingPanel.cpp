/*
 * Turns a plain widget into a floating panel through Qt's window flags and attributes, and hands
 * to DesktopWindows what those cannot do. configure belongs before the panel is shown, since
 * setWindowFlags hides a visible widget and translucency has to be set before the native window
 * exists.
 */
#include "Widgets/FloatingPanel.h"

#include "Platform/DesktopWindows.h"

#include <QWidget>

namespace quillora::FloatingPanel {

void configure(DesktopWindows& desktop, QWidget* panel, const Options& options)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                            | Qt::NoDropShadowWindowHint;
    if (options.overrideRedirect) {
        flags |= Qt::X11BypassWindowManagerHint;
    }
    if (options.transparentForInput) {
        flags |= Qt::WindowTransparentForInput;
        // The window flag lets input through to other windows; the attribute does the same within
        // Qt's own event delivery.
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    panel->setWindowFlags(flags);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TranslucentBackground, options.translucent);
    panel->setFocusPolicy(Qt::NoFocus);
    if (options.allDesktops && !options.overrideRedirect)
        desktop.stickToAllDesktops(*panel);
}

void setFixedGeometry(DesktopWindows& desktop, QWidget* panel, const QRect& geometry)
{
    panel->setFixedSize(geometry.size());
    panel->setGeometry(geometry);
    // Wayland ignores a client's position: sway's IPC or KWin's scripting moves the panel there instead.
    desktop.placePanel(*panel, geometry.topLeft());
}

bool moveUnderPointer(DesktopWindows& desktop, const QWidget* panel)
{
    return desktop.moveUnderPointer(*panel);
}

std::optional<std::uint32_t> windowNumber(const QWidget* panel)
{
    // winId() creates a native window where there is none, so the panel must have one before it is
    // asked.
    if (panel == nullptr || !panel->isVisible() || !panel->testAttribute(Qt::WA_WState_Created)) {
        return std::nullopt;
    }
    const auto id = static_cast<std::uint32_t>(panel->winId());
    // Zero is no window, and is reported as no number.
    return id > 0 ? std::optional(id) : std::nullopt;
}

} // namespace quillora::FloatingPanel
