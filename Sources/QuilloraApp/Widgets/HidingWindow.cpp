/*
 * Builds the window's decorations and turns each close event into a reported hide, so the widget
 * and its state last until it is shown again.
 */
#include "Widgets/HidingWindow.h"

#include <QCloseEvent>

namespace quillora {

HidingWindow::HidingWindow(QWidget* parent)
    // Titled, closable and resizable, but not minimisable.
    : HidingWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                               | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
}

HidingWindow::HidingWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void HidingWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    // Reported before hide(), so the callback runs while the window still stands on the screen.
    reportClose();
    hide();
}

} // namespace quillora
