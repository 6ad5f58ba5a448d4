#include "Platform/X11/X11CompositorDetector.h"

#include "Platform/X11/X11Atoms.h"
#include "Platform/X11/X11Connection.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace quillora {

X11CompositorDetector::X11CompositorDetector(xcb_connection_t* connection)
    : m_connection(connection != nullptr ? connection : X11Connection::application())
{
}

bool X11CompositorDetector::isCompositing() const
{
    if (m_connection == nullptr) {
        return false;
    }
    // Qt opens the default screen; its number is not kept by xcb, and one X screen is the norm.
    const std::string name = "_NET_WM_CM_S0";
    const std::uint32_t selection = X11Atoms::atom(m_connection, name.c_str());
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
    const bool owned = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

} // namespace quillora
