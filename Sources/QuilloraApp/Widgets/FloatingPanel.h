#pragma once

#include <cstdint>
#include <optional>

class QRect;
class QWidget;

namespace quillora {

class DesktopWindows;

// The window setup every floating panel of the capture road shares: frameless, on top, never
// taking the keyboard focus, shown without activating. `desktop` is the session's window manager,
// asked what Qt cannot ask of it.
namespace FloatingPanel {
struct Options {
    // Above full-screen windows on every desktop, beyond the window manager (overlay, countdown).
    bool overrideRedirect = false;
    // Clicks pass through to what lies beneath (the toast).
    bool transparentForInput = false;
    // Draw on a transparent background; only with a compositor.
    bool translucent = true;
    // A panel the window manager places stays on every virtual desktop (override-redirect
    // panels are on all of them already).
    bool allDesktops = false;
};
void configure(DesktopWindows& desktop, QWidget* panel, const Options& options);
// Puts the panel at `geometry` with that as its only size: a toplevel whose minimum and maximum
// sizes agree floats at its own size on tiling Wayland compositors (sway), which otherwise tile it
// over the screen; sway centres it, and its IPC then moves it to the geometry's top-left.
void setFixedGeometry(DesktopWindows& desktop, QWidget* panel, const QRect& geometry);
// On sway, which knows where the pointer is when no client does, moves the shown panel so that
// it is centred on the pointer and drops its border. False while sway has not mapped it yet;
// true once moved, and elsewhere at once.
bool moveUnderPointer(DesktopWindows& desktop, const QWidget* panel);
// The panel's window number while it is shown.
std::optional<std::uint32_t> windowNumber(const QWidget* panel);
} // namespace FloatingPanel

} // namespace quillora
