/*
 * Answers two questions about the desktop's tray: whether a host for tray icons is running, and
 * which colours an icon there should suit. The host is looked up on the session bus first and then
 * through the X server's tray selections. Colours come either from a property the tray owner sets
 * or from pixels read off the root window, where the most frequent one wins. The X queries are
 * synchronous round trips on the application's connection, and a failed one counts as "not there"
 * or gives no colour.
 */
#include "Platform/X11/SystemTrayHostProbe.h"

#include "Platform/X11/X11Connection.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QHash>
#include <QRect>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace quillora {

bool SystemTrayHostProbe::hostPresent() const
{
    // The bus is asked first, so the X server is queried only when no watcher is registered.
    return statusNotifierWatcherPresent() || xembedTrayPresent();
}

bool SystemTrayHostProbe::statusNotifierWatcherPresent()
{
    // Without a session bus this is simply false; Qt then uses the XEmbed tray.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // An error reply carries a default value of false, so a failed call counts as no watcher.
    return bus && bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
}

namespace {

// With onlyIfExists the server answers None for a name nobody has interned, instead of creating
// the atom. A failed request gives None as well, so callers have one case to test.
xcb_atom_t atomNamed(xcb_connection_t* connection, const QByteArray& name, bool onlyIfExists)
{
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, onlyIfExists ? 1 : 0, quint16(name.size()), name.constData()), nullptr);
    const xcb_atom_t value = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    return value;
}

// The window that owns the first screen's tray selection that has an owner.
xcb_window_t trayOwner(xcb_connection_t* connection)
{
    const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
    for (int screen = 0; screen < screens; ++screen) {
        // Screen 0 gives _NET_SYSTEM_TRAY_S0. If that atom does not exist, no program can have
        // claimed the selection, and the owner query is skipped.
        const xcb_atom_t selection = atomNamed(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen), true);
        if (selection == XCB_ATOM_NONE)
            continue;
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
        const xcb_window_t window = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
        std::free(owner);
        if (window != XCB_WINDOW_NONE)
            return window;
    }
    return XCB_WINDOW_NONE;
}

} // namespace

bool SystemTrayHostProbe::xembedTrayPresent()
{
    xcb_connection_t* connection = X11Connection::application();
    return connection && trayOwner(connection) != XCB_WINDOW_NONE;
}

// Reads the colours from the window that owns the tray selection. None when there is no tray, when
// the property is missing, or when it is too short or not in 32-bit units.
std::optional<QColor> SystemTrayHostProbe::trayForeground() const
{
    xcb_connection_t* connection = X11Connection::application();
    if (!connection)
        return std::nullopt;
    const xcb_window_t owner = trayOwner(connection);
    const xcb_atom_t colours = atomNamed(connection, "_NET_SYSTEM_TRAY_COLORS", true);
    if (owner == XCB_WINDOW_NONE || colours == XCB_ATOM_NONE)
        return std::nullopt;
    // Asks for up to 12 values, though the test below needs only the first three (12 bytes). A
    // property of another type comes back without a value and fails that length test.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, owner, colours, XCB_ATOM_CARDINAL, 0, 12), nullptr);
    std::optional<QColor> foreground;
    // Foreground, error, warning and success, each red, green and blue of 16 bits.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 3 * 4) {
        const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply));
        // Brings 16 bits down to 8: 0xffff becomes 255 and 0x8000 becomes 128. The clamp matters
        // because a 32-bit value such as 0x10000 would otherwise give 256, outside QColor's range.
        foreground = QColor::fromRgb(int(std::min<quint32>(values[0], 0xffff) >> 8),
                                     int(std::min<quint32>(values[1], 0xffff) >> 8),
                                     int(std::min<quint32>(values[2], 0xffff) >> 8));
    }
    std::free(reply);
    return foreground;
}

namespace {

// Where a window is on the root, in the root's device pixels.
QRect rootRect(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root)
{
    // The geometry's own x and y are relative to the parent window, so only its size is used; the
    // position comes from translating the window's corner to the root.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    QRect native;
    if (geometry && origin)
        native = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(origin);
    // Cuts off what lies left of or above the root and keeps coordinates within the signed 16 bits
    // of an image request. A window at x -10, 50 wide, becomes x 0, 40 wide. If either reply
    // failed, the result is empty.
    return native & QRect(0, 0, 0x7fff, 0x7fff);
}

// The most frequent colour of an area of the screen, over its outermost ring of pixels or all of
// it: a stray antialiased pixel or a drawn icon does not outvote the background.
std::optional<QColor> mostFrequentColour(xcb_connection_t* connection, xcb_window_t root, const QRect& native,
                                         bool ringOnly)
{
    // This also stops the empty rectangle that rootRect gives on failure, or that panelColour
    // passes when it found no dock.
    if (native.width() < 3 || native.height() < 3)
        return std::nullopt;
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, qint16(native.x()),
                                          qint16(native.y()), quint16(native.width()), quint16(native.height()), ~0u),
                            nullptr);
    if (!image)
        return std::nullopt;
    std::optional<QColor> colour;
    const int bytes = xcb_get_image_data_length(image);
    // The loop below indexes 32-bit pixels in rows of exactly the area's width, so shallower or
    // shorter images give no colour. A 24 by 24 area needs 2304 bytes.
    if (image->depth >= 24 && bytes >= native.width() * native.height() * 4) {
        const auto* pixels = reinterpret_cast<const quint32*>(xcb_get_image_data(image));
        QHash<quint32, int> counts;
        const int w = native.width();
        const int h = native.height();
        // For 24 by 24 pixels the ring holds 92 of the 576. The mask drops the top byte, which is
        // not colour and would split equal colours into separate counts.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!ringOnly || x == 0 || y == 0 || x == w - 1 || y == h - 1)
                    ++counts[pixels[y * w + x] & 0xffffffu];
        quint32 best = 0;
        int most = 0;
        // On a tie the colour met first stays, and QHash promises no order.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                best = it.key();
            }
        colour = QColor::fromRgb(best);
    }
    std::free(image);
    return colour;
}

// True for a window that is mapped, along with its ancestors, and lists the dock atom anywhere
// among its types. The map state comes first, so unmapped windows cost one round trip instead of
// two.
bool isViewableDock(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type, xcb_atom_t dock)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable)
        return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, type, XCB_ATOM_ATOM, 0, 16), nullptr);
    bool isDock = false;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        isDock = std::find(atoms, atoms + count, dock) != atoms + count;
    }
    std::free(reply);
    return isDock;
}

} // namespace

std::optional<QColor> SystemTrayHostProbe::panelColourAround(quintptr iconWindow) const
{
    xcb_connection_t* connection = X11Connection::application();
    if (!connection || !iconWindow)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The tray draws its panel along the edge of the docked icon's window, and the icon's ink
    // keeps clear of it.
    return mostFrequentColour(connection, root, rootRect(connection, xcb_window_t(iconWindow), root), true);
}

// Finds the largest viewable dock window and samples all of it, since no icon window is known here
// to take a ring from.
std::optional<QColor> SystemTrayHostProbe::panelColour() const
{
    xcb_connection_t* connection = X11Connection::application();
    if (!connection)
        return std::nullopt;
    const xcb_atom_t type = atomNamed(connection, "_NET_WM_WINDOW_TYPE", true);
    const xcb_atom_t dock = atomNamed(connection, "_NET_WM_WINDOW_TYPE_DOCK", true);
    if (type == XCB_ATOM_NONE || dock == XCB_ATOM_NONE)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Panels are top-level windows, or one level down where the window manager frames them.
    std::vector<xcb_window_t> pending{root};
    QRect largest;
    // Depth 0 looks at the root's children and depth 1 at their children; the search goes no
    // deeper.
    for (int depth = 0; depth < 2 && !pending.empty(); ++depth) {
        std::vector<xcb_window_t> children;
        for (const xcb_window_t parent : pending) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
            // A window can vanish between being listed and being queried; its branch is then
            // skipped.
            if (!tree)
                continue;
            const xcb_window_t* list = xcb_query_tree_children(tree);
            // The list points into the reply, so it is copied before the reply is freed.
            children.insert(children.end(), list, list + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
        for (const xcb_window_t window : children)
            if (isViewableDock(connection, window, type, dock)) {
                const QRect area = rootRect(connection, window, root);
                // Of docks with equal area the first one found stays.
                if (qint64(area.width()) * area.height() > qint64(largest.width()) * largest.height())
                    largest = area;
            }
        pending = std::move(children);
    }
    return mostFrequentColour(connection, root, largest, false);
}

} // namespace quillora
