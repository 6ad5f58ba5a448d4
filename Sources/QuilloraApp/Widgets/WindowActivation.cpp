#include "Widgets/WindowActivation.h"

#include "Platform/DesktopWindows.h"

#include <QWidget>
#include <QWindow>

namespace quillora::WindowActivation {

void bringToFront(DesktopWindows& desktop, QWidget& window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    if (desktop.requestActivation(std::uint32_t(window.winId())))
        return;
    // Wayland lets no client raise itself without a token from an input event.
    desktop.focusWindowTitled(window, window.windowHandle() ? window.windowHandle()->title() : window.windowTitle());
}

void requestActivation(DesktopWindows& desktop, std::uint32_t window)
{
    static_cast<void>(desktop.requestActivation(window));
}

} // namespace quillora::WindowActivation
