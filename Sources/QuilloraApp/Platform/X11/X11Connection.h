#pragma once

struct xcb_connection_t;

namespace quillora::X11Connection {

// Qt's own connection to the X server, or none when the application runs elsewhere (Wayland,
// offscreen) or no GUI application exists yet.
xcb_connection_t* application();

} // namespace quillora::X11Connection
