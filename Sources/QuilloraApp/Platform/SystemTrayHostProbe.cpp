/*
 * Tells whether a tray can show an icon, asking the session bus for a StatusNotifier watcher first
 * and the X server for an XEmbed tray only if there is none. Nothing is cached, so the answer
 * holds for the moment of the call.
 */
#include "Platform/SystemTrayHostProbe.h"

#include "Platform/X11/X11Connection.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <xcb/xcb.h>

#include <cstdlib>

namespace quillora {

TrayHostProbe& TrayHostProbe::system()
{
    static SystemTrayHostProbe probe;
    return probe;
}

bool SystemTrayHostProbe::hostPresent() const
{
    return statusNotifierWatcherPresent() || xembedTrayPresent();
}

bool SystemTrayHostProbe::statusNotifierWatcherPresent()
{
    // Without a session bus this is simply false; Qt then uses the XEmbed tray.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
}

bool SystemTrayHostProbe::xembedTrayPresent()
{
    xcb_connection_t* connection = X11Connection::application();
    if (!connection)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int screens = xcb_setup_roots_length(setup);
    for (int screen = 0; screen < screens; ++screen) {
        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
        // The 1 means "only if it exists": a name that no client has interned yields XCB_ATOM_NONE
        // instead of a new atom, and such a screen has no tray. Screen 0 asks for
        // _NET_SYSTEM_TRAY_S0.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, quint16(name.size()), name.constData()), nullptr);
        if (!atom)
            continue;
        const xcb_atom_t selection = atom->atom;
        std::free(atom);
        if (selection == XCB_ATOM_NONE)
            continue;
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
        const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
        // The caller owns xcb replies, so the owner is noted before the free; a null reply is fine
        // for free().
        std::free(owner);
        if (owned)
            return true;
    }
    return false;
}

} // namespace quillora
