#include "Widgets/HidingWindow.h"

#include <QCloseEvent>

namespace quillora {

HidingWindow::HidingWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
}

void HidingWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (m_onClose)
        m_onClose();
    hide();
}

} // namespace quillora
