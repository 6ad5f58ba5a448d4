#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace quillora::X11Atoms {

std::uint32_t atom(xcb_connection_t* connection, const char* name);
// A property's raw value; none when it is missing or of another format.
std::optional<QByteArray> property(xcb_connection_t* connection, std::uint32_t window, std::uint32_t property,
                                   std::uint32_t type, std::uint8_t format);
std::vector<std::uint32_t> cardinals(xcb_connection_t* connection, std::uint32_t window, const char* name,
                                     std::uint32_t type);
std::uint32_t root(xcb_connection_t* connection);

} // namespace quillora::X11Atoms
