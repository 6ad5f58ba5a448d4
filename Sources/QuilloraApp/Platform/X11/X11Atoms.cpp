#include "Platform/X11/X11Atoms.h"

#include <QHash>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace quillora::X11Atoms {

std::uint32_t atom(xcb_connection_t* c, const char* name)
{
    // Atoms never change for the life of a server connection; a window list asks for the
    // same dozen for every window. Main thread only, like every caller.
    static xcb_connection_t* cachedFor = nullptr;
    static QHash<QByteArray, std::uint32_t> cache;
    if (cachedFor != c) {
        cache.clear();
        cachedFor = c;
    }
    const QByteArray key(name);
    if (const auto it = cache.constFind(key); it != cache.constEnd()) {
        return *it;
    }
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const std::uint32_t result = reply->atom;
    std::free(reply);
    cache.insert(key, result);
    return result;
}

std::optional<QByteArray> property(xcb_connection_t* c, std::uint32_t window, std::uint32_t prop, std::uint32_t type,
                                   std::uint8_t format)
{
    if (prop == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // 64 KiB of 32-bit units is far more than any title or list we read.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, prop, type, 0, 16384), nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    std::optional<QByteArray> result;
    if (reply->type != XCB_ATOM_NONE && reply->format == format) {
        result =
            QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return result;
}

std::vector<std::uint32_t> cardinals(xcb_connection_t* c, std::uint32_t window, const char* name, std::uint32_t type)
{
    std::vector<std::uint32_t> values;
    if (const auto bytes = property(c, window, atom(c, name), type, 32)) {
        values.resize(static_cast<std::size_t>(bytes->size()) / 4);
        if (!values.empty()) {
            std::memcpy(values.data(), bytes->constData(), values.size() * 4);
        }
    }
    return values;
}

std::uint32_t root(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

} // namespace quillora::X11Atoms
