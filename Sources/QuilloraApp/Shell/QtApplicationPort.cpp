#include "Shell/QtApplicationPort.h"

#include "Platform/WindowActivation.h"
#include "System/AppSettings.h"

#include <QApplication>
#include <QWidget>

namespace quillora {

void QtApplicationPort::applyAppIcon()
{
    m_settings.applyAppIcon();
}

void QtApplicationPort::activate()
{
    if (QWidget* window = QApplication::activeWindow())
        WindowActivation::bringToFront(*window);
}

void QtApplicationPort::quit()
{
    QCoreApplication::exit(0);
}

} // namespace quillora
