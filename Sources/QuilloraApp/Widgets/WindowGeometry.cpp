/*
 * Answers where a window and its screen's usable area lie, with nullopt in place of a rectangle
 * when there is no window or no screen to ask.
 */
#include "Widgets/WindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quillora::WindowGeometry {

std::optional<QRect> frameOf(const QWidget* window)
{
    if (!window)
        return std::nullopt;
    return window->frameGeometry();
}

std::optional<QRect> availableAreaOf(const QWidget* window)
{
    if (!window)
        return std::nullopt;
    const QScreen* screen = window->screen();
    // The primary screen is itself null while no screen is connected, hence the second check.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

} // namespace quillora::WindowGeometry
