/*
 * Speaks to the X server and the window manager in raw xcb requests over one borrowed connection,
 * which it never closes. Activation and stickiness are sent and flushed without an error check, so
 * a caller that needs them processed by the server calls sync() afterwards. The two queries wait
 * for their replies and free them by hand on each path. Both work in the root window's native
 * pixels.
 */
#include "Platform/X11/X11DesktopWindows.h"

#include "Platform/X11/X11Atoms.h"

#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace quillora {

bool X11DesktopWindows::requestActivation(std::uint32_t window)
{
    const char name[] = "_NET_ACTIVE_WINDOW";
    // The length leaves out the terminating null, since atom names are counted: 18 characters from
    // an array of 19.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return true;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    xcb_client_message_event_t event;
    // The server gets the whole 32-byte event, so the data words not set below must be zero; the
    // third then names no currently active window of the requester.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom->atom;
    event.data.data32[0] = 2; // source: pager
    event.data.data32[1] = XCB_CURRENT_TIME;
    std::free(atom);
    // The event goes to the root, where the window manager listens with these two masks; the
    // window to activate is named only inside it.
    xcb_send_event(m_connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
    return true;
}

void X11DesktopWindows::stickToAllDesktops(QWidget& panel)
{
    // winId() creates the native window if there is none yet, so the properties have something to
    // sit on.
    const auto window = static_cast<xcb_window_t>(panel.winId());
    const std::uint32_t allDesktops = 0xFFFFFFFFu;
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, X11Atoms::atom(m_connection, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    const std::uint32_t sticky = X11Atoms::atom(m_connection, "_NET_WM_STATE_STICKY");
    // Appended, unlike the desktop number above, so that state atoms already on the window
    // survive.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, window, X11Atoms::atom(m_connection, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 1, &sticky);
    xcb_flush(m_connection);
}

void X11DesktopWindows::sync()
{
    xcb_flush(m_connection);
    // A round trip: every request sent before it has been carried out.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

// The geometry reply places a window relative to its parent, often a window manager's frame, so
// the origin is translated to the root instead. A window at (4, 24) in a borderless frame at (100,
// 100) gives (104, 124). The size leaves out the window's own border. A window that disappears
// before either reply gives no frame.
std::optional<QRect> X11DesktopWindows::windowFrame(std::uint32_t window) const
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (geometry == nullptr) {
        return std::nullopt;
    }
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, geometry->root, 0, 0), nullptr);
    std::optional<QRect> frame;
    if (origin != nullptr) {
        frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }
    std::free(origin);
    std::free(geometry);
    return frame;
}

bool X11DesktopWindows::onlyRootBeneath(const QRect& nativeRect, const std::set<std::uint32_t>& leaving) const
{
    // A compositor paints the root's place itself, in its own time.
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, X11Atoms::atom(m_connection, "_NET_WM_CM_S0")), nullptr);
    // A missing reply counts as composited, so doubt leads to false, as it does when the tree
    // query fails below.
    const bool composited = owner == nullptr || owner->owner != XCB_NONE;
    std::free(owner);
    if (composited) {
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
    if (tree == nullptr) {
        return false;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    // Every question first, then the answers: one round trip for them all.
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> asked;
    for (int i = 0; i < count; ++i) {
        // Windows in leaving are treated as already gone, wherever they still stand.
        if (!leaving.contains(children[i])) {
            asked.emplace_back(xcb_get_window_attributes(m_connection, children[i]),
                               xcb_get_geometry(m_connection, children[i]));
        }
    }
    // The children array lies inside this reply, so it can be freed only after the loop above.
    std::free(tree);
    bool alone = true;
    // The loop runs on after an overlap is found, because each request sent still has a reply to
    // collect and free.
    for (const auto& [attributesAsked, geometryAsked] : asked) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(m_connection, attributesAsked, nullptr);
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(m_connection, geometryAsked, nullptr);
        // A window gone meanwhile stands nowhere; one for input alone shows nothing.
        if (attributes != nullptr && geometry != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && attributes->_class != XCB_WINDOW_CLASS_INPUT_ONLY) {
            const int border = geometry->border_width;
            // X gives the outer corner but a size without the border: 800 by 600 with a border of
            // 2 covers 804 by 604. Frames that merely touch the rectangle do not intersect it.
            const QRect frame(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
            alone = alone && !frame.intersects(nativeRect);
        }
        std::free(attributes);
        std::free(geometry);
    }
    return alone;
}

} // namespace quillora
