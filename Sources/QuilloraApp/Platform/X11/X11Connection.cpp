/*
 * Asks the running application for Qt's xcb connection, giving null when any step finds nothing;
 * Qt keeps ownership, so callers must not disconnect it.
 */
#include "Platform/X11/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace quillora::X11Connection {

xcb_connection_t* application()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr) {
        return nullptr;
    }
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace quillora::X11Connection
