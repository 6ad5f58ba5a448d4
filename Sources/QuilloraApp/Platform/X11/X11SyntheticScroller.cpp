/*
 * Reads the pointer's place and plays mouse input into the X server through XTest. The constructor
 * looks up the root window and the extension once; without XTest movePointer() and wheelDown() do
 * nothing, while pointerPosition() uses the core protocol and does not depend on it.
 */
#include "Platform/X11/X11SyntheticScroller.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace quillora {

namespace {

// The core protocol has no wheel events: a notch down is a click of button 5, press and release.
constexpr std::uint8_t wheelDownButton = 5;

} // namespace

X11SyntheticScroller::X11SyntheticScroller(xcb_connection_t* connection) : m_connection(connection)
{
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_test_id);
    m_hasXTest = extension != nullptr && extension->present;
}

bool X11SyntheticScroller::isAvailable() const
{
    return m_hasXTest;
}

std::optional<QPoint> X11SyntheticScroller::pointerPosition() const
{
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr), &std::free);
    if (!reply)
        return std::nullopt;
    return QPoint(reply->root_x, reply->root_y);
}

void X11SyntheticScroller::movePointer(QPoint rootPixels)
{
    if (!m_hasXTest)
        return;
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, std::int16_t(rootPixels.x()),
                        std::int16_t(rootPixels.y()), 0);
    // No reply is awaited, so without the flush the motion could stay in xcb's output buffer.
    xcb_flush(m_connection);
}

void X11SyntheticScroller::wheelDown()
{
    if (!m_hasXTest)
        return;
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, wheelDownButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, wheelDownButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}

} // namespace quillora
