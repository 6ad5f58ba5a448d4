#include "Widgets/HidingWindow.h"

#include <QCloseEvent>

namespace quillora {

HidingWindow::HidingWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    // Titled, closable and resizable, but not minimisable.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void HidingWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (m_onClose)
        m_onClose();
    hide();
}

} // namespace quillora
