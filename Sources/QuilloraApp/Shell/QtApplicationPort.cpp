#include "Shell/QtApplicationPort.h"

#include "Platform/ClipboardHandOver.h"
#include "Theme/AppAppearance.h"
#include "Widgets/WindowActivation.h"

#include <QApplication>
#include <QWidget>

namespace quillora {

void QtApplicationPort::applyAppIcon()
{
    AppAppearance::applyAppIcon();
}

void QtApplicationPort::activate()
{
    if (QWidget* window = QApplication::activeWindow())
        WindowActivation::bringToFront(m_desktop, *window);
}

void QtApplicationPort::quit()
{
    // What the user copied stays pasteable after we are gone, and quitting does not wait for it.
    m_clipboardHandOver.handOver([] { QCoreApplication::exit(0); });
}

} // namespace quillora
