#pragma once

#include <QSet>
#include <QString>

namespace quillora::WaylandGlobals {

// The interface names the compositor of WAYLAND_DISPLAY announces, through a connection of our
// own that lives for one round trip; empty when there is no compositor.
QSet<QString> list();

} // namespace quillora::WaylandGlobals
