/*
 * Shows a panel over its screen, by a plain show or a full-screen one depending on the platform.
 */
#include "Widgets/ScreenPanelPresentation.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace quillora {

void showCoveringScreen(QWidget& panel, const QRect& logicalGeometry)
{
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        panel.show();
        return;
    }
    // Forces the native window to be created, since windowHandle() may be null until then and
    // setScreen needs it.
    panel.winId();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry() == logicalGeometry && panel.windowHandle() != nullptr) {
            panel.windowHandle()->setScreen(screen);
        }
    }
    panel.showFullScreen();
}

} // namespace quillora
