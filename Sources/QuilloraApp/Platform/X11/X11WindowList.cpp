/*
 * Lists the windows on the screen as records, and reads the pixels of a single window even where
 * others cover it. windows() takes the ids from the window manager, or from the root's children
 * when there is none, asks the server about them in batched rounds, and leaves the choice to
 * WindowListRules::select(). windowPixels() needs a compositor: it describes one window with plain
 * round trips, finds the top-level window around it and copies the wanted part out of that
 * window's off-screen pixmap. A window can vanish between two requests, so a missing reply is
 * treated as an ordinary case.
 */
#include "Platform/X11/X11WindowList.h"

#include "Platform/X11/WindowListRules.h"
#include "Platform/X11/X11Atoms.h"
#include "Platform/X11/X11CompositorDetector.h"
#include "Platform/X11/X11Connection.h"

#include <QtEndian>

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quillora {

namespace {

// Reads four widths, in the order left, right, top, bottom. A missing property or one without
// exactly four values gives zeros, and a value over 4096 becomes 0 by itself: 8, 8, 30, 5000 is
// read as 8, 8, 30, 0.
std::array<int, 4> extents(xcb_connection_t* c, std::uint32_t w, const char* name)
{
    std::array<int, 4> result{};
    const std::vector<std::uint32_t> values = X11Atoms::cardinals(c, w, name, XCB_ATOM_CARDINAL);
    if (values.size() == 4) {
        for (std::size_t i = 0; i < 4; ++i) {
            // Extents are small; anything else is a broken property.
            result[i] = values[i] <= 4096 ? static_cast<int>(values[i]) : 0;
        }
    }
    return result;
}

// The geometry reply gives a position relative to the parent, which for a framed window is the
// frame, so only the size is taken from it; the window's own origin is translated to root
// coordinates instead. Gives nullopt when the window is gone.
std::optional<QRect> rootGeometry(xcb_connection_t* c, std::uint32_t w)
{
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (g == nullptr) {
        return std::nullopt;
    }
    const QSize size(g->width, g->height);
    std::free(g);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, X11Atoms::root(c), 0, 0), nullptr);
    if (t == nullptr) {
        return std::nullopt;
    }
    const QRect rect(QPoint(t->dst_x, t->dst_y), size);
    std::free(t);
    return rect;
}

// Gathers for one window what windows() gathers in batches, so a rule changed in one place must be
// changed in the other. A window that is gone or not viewable comes back early, with the remaining
// fields at their defaults.
WindowCandidate describe(xcb_connection_t* c, std::uint32_t w)
{
    WindowCandidate cand;
    cand.id = w;
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    if (a == nullptr) {
        cand.viewable = false;
        return cand;
    }
    cand.viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
    cand.overrideRedirect = a->override_redirect != 0;
    std::free(a);
    if (!cand.viewable) {
        return cand;
    }
    cand.geometry = rootGeometry(c, w).value_or(QRect());
    const std::uint32_t normal = X11Atoms::atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    const std::uint32_t dialog = X11Atoms::atom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
    const std::vector<std::uint32_t> types = X11Atoms::cardinals(c, w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
    // A window without a type is normal (or a dialog when transient; either is kept).
    cand.type = types.empty() ? WindowCandidate::Type::normal : WindowCandidate::Type::other;
    // The list is in order of preference, and the first type known here decides: an unknown type,
    // then dialog, then normal gives dialog. A list of nothing but unknown types stays other.
    for (std::uint32_t t : types) {
        if (t == normal) {
            cand.type = WindowCandidate::Type::normal;
            break;
        }
        if (t == dialog) {
            cand.type = WindowCandidate::Type::dialog;
            break;
        }
    }
    const std::uint32_t hidden = X11Atoms::atom(c, "_NET_WM_STATE_HIDDEN");
    const std::vector<std::uint32_t> states = X11Atoms::cardinals(c, w, "_NET_WM_STATE", XCB_ATOM_ATOM);
    cand.hidden = std::find(states.begin(), states.end(), hidden) != states.end();
    const std::vector<std::uint32_t> desktop = X11Atoms::cardinals(c, w, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL);
    if (!desktop.empty()) {
        cand.desktop = desktop.front();
    }
    cand.frameExtents = extents(c, w, "_NET_FRAME_EXTENTS");
    cand.gtkFrameExtents = extents(c, w, "_GTK_FRAME_EXTENTS");
    cand.netWmName = X11Atoms::property(c, w, X11Atoms::atom(c, "_NET_WM_NAME"), X11Atoms::atom(c, "UTF8_STRING"), 8)
                         .value_or(QByteArray());
    cand.wmName = X11Atoms::property(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8).value_or(QByteArray());
    cand.wmClass = X11Atoms::property(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8).value_or(QByteArray());
    return cand;
}

// The ancestor of a window that is a child of the root: the window manager's frame.
std::uint32_t topLevelAncestor(xcb_connection_t* c, std::uint32_t w)
{
    const std::uint32_t root = X11Atoms::root(c);
    // A direct child of the root is returned at once. Otherwise each step costs a round trip, and
    // the bound of 16 ends the climb in any case; a failed query yields the window reached so far.
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (tree == nullptr) {
            return w;
        }
        const std::uint32_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) {
            return w;
        }
        w = parent;
    }
    return w;
}

} // namespace

X11WindowList::X11WindowList(xcb_connection_t* connection)
    : m_connection(connection != nullptr ? connection : X11Connection::application())
{
}

std::vector<WindowRecord> X11WindowList::windows()
{
    if (m_connection == nullptr) {
        return {};
    }
    xcb_connection_t* c = m_connection;
    const std::uint32_t root = X11Atoms::root(c);
    const auto stacking =
        X11Atoms::property(c, root, X11Atoms::atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 32);
    // Both sources list windows from bottom to top, and the candidates reach select() in that
    // order. A list that exists but is empty still counts as having a window manager.
    std::vector<std::uint32_t> ids;
    const bool hasWindowManager = stacking.has_value();
    if (hasWindowManager) {
        ids.resize(static_cast<std::size_t>(stacking->size()) / 4);
        if (!ids.empty()) {
            std::memcpy(ids.data(), stacking->constData(), ids.size() * 4);
        }
    } else {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        if (tree != nullptr) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            ids.assign(children, children + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
    }
    // Every request of a round goes out before the first reply is read: one round trip per
    // round instead of a dozen per window.
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    for (std::uint32_t id : ids) {
        attributeCookies.push_back(xcb_get_window_attributes(c, id));
    }
    std::vector<WindowCandidate> candidates(ids.size());
    // Indices into ids and candidates, while pending runs parallel to viewable: with three windows
    // of which the middle one is unmapped, viewable is {0, 2} and pending[1] belongs to
    // candidates[2].
    std::vector<std::size_t> viewable;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        candidates[i].id = ids[i];
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, attributeCookies[i], nullptr);
        candidates[i].viewable = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
        candidates[i].overrideRedirect = a != nullptr && a->override_redirect != 0;
        std::free(a);
        if (candidates[i].viewable) {
            viewable.push_back(i);
        }
    }
    const std::uint32_t utf8 = X11Atoms::atom(c, "UTF8_STRING");
    // The replies are read by position: 0 type, 1 state, 2 desktop, 3 and 4 extents, 5 to 7 names
    // and class. Reordering the array means changing those numbers below.
    const std::uint32_t props[] = {X11Atoms::atom(c, "_NET_WM_WINDOW_TYPE"),
                                   X11Atoms::atom(c, "_NET_WM_STATE"),
                                   X11Atoms::atom(c, "_NET_WM_DESKTOP"),
                                   X11Atoms::atom(c, "_NET_FRAME_EXTENTS"),
                                   X11Atoms::atom(c, "_GTK_FRAME_EXTENTS"),
                                   X11Atoms::atom(c, "_NET_WM_NAME"),
                                   XCB_ATOM_WM_NAME,
                                   XCB_ATOM_WM_CLASS};
    constexpr std::size_t propCount = std::size(props);
    struct Pending {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t properties[propCount];
    };
    std::vector<Pending> pending(viewable.size());
    for (std::size_t k = 0; k < viewable.size(); ++k) {
        const std::uint32_t w = ids[viewable[k]];
        pending[k].geometry = xcb_get_geometry(c, w);
        pending[k].origin = xcb_translate_coordinates(c, w, root, 0, 0);
        for (std::size_t p = 0; p < propCount; ++p) {
            // The limit counts 32-bit units, so up to 16,384 bytes arrive and a longer value is
            // cut there. A property of whatever type is accepted, and an absent one gives an empty
            // value.
            pending[k].properties[p] = xcb_get_property(c, 0, w, props[p], XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
        }
    }
    const std::uint32_t normal = X11Atoms::atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    const std::uint32_t dialog = X11Atoms::atom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
    const std::uint32_t hidden = X11Atoms::atom(c, "_NET_WM_STATE_HIDDEN");
    for (std::size_t k = 0; k < viewable.size(); ++k) {
        WindowCandidate& cand = candidates[viewable[k]];
        // Starts out invalid, so that without a geometry reply the rectangle built below is empty.
        QSize size;
        if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, pending[k].geometry, nullptr)) {
            size = QSize(g->width, g->height);
            std::free(g);
        }
        if (xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(c, pending[k].origin, nullptr)) {
            cand.geometry = QRect(QPoint(t->dst_x, t->dst_y), size);
            std::free(t);
        }
        QByteArray values[propCount];
        std::uint32_t types[propCount] = {};
        for (std::size_t p = 0; p < propCount; ++p) {
            if (xcb_get_property_reply_t* r = xcb_get_property_reply(c, pending[k].properties[p], nullptr)) {
                types[p] = r->type;
                values[p] =
                    QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
                std::free(r);
            }
        }
        auto cardinals = [&](std::size_t p) {
            // Read value by value: a bulk copy from a possibly empty array reads as out of bounds
            // to the optimiser, though nothing is copied then.
            const QByteArray& bytes = values[p];
            std::vector<std::uint32_t> v;
            v.reserve(static_cast<std::size_t>(bytes.size()) / 4);
            // Bytes that do not fill a whole value are left out: 10 bytes give 2 values.
            for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4)
                v.push_back(qFromUnaligned<std::uint32_t>(bytes.constData() + at));
            return v;
        };
        const std::vector<std::uint32_t> windowTypes = cardinals(0);
        cand.type = windowTypes.empty() ? WindowCandidate::Type::normal : WindowCandidate::Type::other;
        for (std::uint32_t t : windowTypes) {
            if (t == normal || t == dialog) {
                cand.type = t == normal ? WindowCandidate::Type::normal : WindowCandidate::Type::dialog;
                break;
            }
        }
        const std::vector<std::uint32_t> states = cardinals(1);
        cand.hidden = std::find(states.begin(), states.end(), hidden) != states.end();
        if (const std::vector<std::uint32_t> desktop = cardinals(2); !desktop.empty()) {
            cand.desktop = desktop.front();
        }
        // Same rule as the function of this name above, which it hides here, applied to bytes
        // already fetched.
        auto extents = [&](std::size_t p) {
            std::array<int, 4> e{};
            const std::vector<std::uint32_t> v = cardinals(p);
            if (v.size() == 4) {
                for (std::size_t i = 0; i < 4; ++i) {
                    // Extents are small; anything else is a broken property.
                    e[i] = v[i] <= 4096 ? static_cast<int>(v[i]) : 0;
                }
            }
            return e;
        };
        cand.frameExtents = extents(3);
        cand.gtkFrameExtents = extents(4);
        // Since the request took a property of whatever type, the encoding is checked here; a name
        // not stored as UTF8_STRING counts as missing.
        cand.netWmName = types[5] == utf8 ? values[5] : QByteArray();
        cand.wmName = values[6];
        cand.wmClass = values[7];
    }
    const std::vector<std::uint32_t> current = X11Atoms::cardinals(c, root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL);
    // Without the property no current desktop is passed on, rather than desktop 0.
    return WindowListRules::select(candidates, hasWindowManager,
                                   current.empty() ? std::nullopt : std::optional(current.front()), QSize(1, 1));
}

std::optional<QImage> X11WindowList::windowPixels(std::uint32_t id)
{
    // A window has an off-screen pixmap to read only while it is redirected, which is the
    // compositor's doing.
    if (m_connection == nullptr || !X11CompositorDetector(m_connection).isCompositing()) {
        return std::nullopt;
    }
    xcb_connection_t* c = m_connection;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_composite_id);
    if (ext == nullptr || !ext->present) {
        return std::nullopt;
    }
    // Composite expects a client to state its version before it uses the other requests; the
    // answer itself is not needed.
    std::free(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
    const WindowCandidate cand = describe(c, id);
    if (!cand.viewable) {
        return std::nullopt;
    }
    // The compositor redirects the children of the root, so the pixmap belongs to the frame and
    // not to the client window inside it.
    const std::uint32_t frame = topLevelAncestor(c, id);
    const std::optional<QRect> frameRect = rootGeometry(c, frame);
    if (!frameRect || frameRect->isEmpty()) {
        return std::nullopt;
    }
    const std::uint32_t pixmap = xcb_generate_id(c);
    // Checked, because a frame that is not redirected or has just been unmapped has no pixmap to
    // name. On error the id names nothing, so there is nothing to free.
    xcb_void_cookie_t named = xcb_composite_name_window_pixmap_checked(c, frame, pixmap);
    if (xcb_generic_error_t* error = xcb_request_check(c, named)) {
        std::free(error);
        return std::nullopt;
    }
    // The part to copy, in the pixmap's coordinates. For a frame at (100, 50) of 800 by 600 and a
    // visible rectangle at (110, 60) of 780 by 580, it is (10, 10) with the same size. The
    // intersection is needed because the server refuses a read that reaches outside the pixmap.
    const QRect wanted = (frame == id ? cand.geometry : WindowListRules::visibleFrame(cand))
                             .intersected(*frameRect)
                             .translated(-frameRect->topLeft());
    std::optional<QImage> result;
    if (!wanted.isEmpty()) {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, static_cast<std::int16_t>(wanted.x()),
                          static_cast<std::int16_t>(wanted.y()), static_cast<std::uint16_t>(wanted.width()),
                          static_cast<std::uint16_t>(wanted.height()), ~0u),
            nullptr);
        const std::size_t bytes =
            static_cast<std::size_t>(wanted.width()) * static_cast<std::size_t>(wanted.height()) * 4;
        if (reply != nullptr && (reply->depth == 24 || reply->depth == 32)
            && static_cast<std::size_t>(xcb_get_image_data_length(reply)) >= bytes) {
            QImage image(wanted.width(), wanted.height(), QImage::Format_RGB32);
            std::memcpy(image.bits(), xcb_get_image_data(reply), bytes);
            // A 24-bit window leaves the fourth byte 0; Format_RGB32 promises 0xFF there.
            auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
            // A 32-bit window loses its alpha here too: 0x80102030 becomes 0xff102030.
            for (std::size_t i = 0; i < bytes / 4; ++i)
                pixels[i] |= 0xff000000u;
            result = std::move(image);
        }
        std::free(reply);
    }
    // Once the pixmap is named, each path comes through here, an empty rectangle and a failed read
    // included; otherwise the server would keep the pixmap until the connection closes.
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return result;
}

} // namespace quillora
