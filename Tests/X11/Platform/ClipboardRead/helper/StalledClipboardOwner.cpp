// Takes the CLIPBOARD selection. Without an argument it offers a file list and every image type
// the program reads; TARGETS is answered at once and every other request gets an INCR property
// announcing data that never follows. With a number N it offers a file list, PNG and BMP, answers
// the first N requests (TARGETS with the list, the others refused) and nothing after them. Prints "ready"
// once it owns the selection and runs until stdin closes.
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    // Requests still to be answered; below zero, all of them (data in announcements only).
    long answers = argc > 1 ? std::strtol(argv[1], nullptr, 10) : -1;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    const xcb_atom_t clipboard = atom(connection, "CLIPBOARD");
    const xcb_atom_t targets = atom(connection, "TARGETS");
    const xcb_atom_t incr = atom(connection, "INCR");
    std::vector<xcb_atom_t> offered{targets};
    if (answers < 0)
        for (const char* type : {"text/uri-list", "image/png", "image/jpeg", "image/heic", "image/webp", "image/tiff"})
            offered.push_back(atom(connection, type));
    else
        for (const char* type : {"text/uri-list", "image/png", "image/bmp"})
            offered.push_back(atom(connection, type));
    xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr);
    const bool owns = owner && owner->owner == window;
    std::free(owner);
    if (!owns) {
        std::fprintf(stderr, "the clipboard was not taken\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    pollfd descriptors[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
                const bool limited = answers >= 0;
                if (limited && answers == 0) {
                    std::free(event);
                    continue;
                }
                if (limited)
                    --answers;
                xcb_atom_t property = request->property;
                if (request->target == targets) {
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(offered.size()), offered.data());
                } else if (limited) {
                    property = XCB_ATOM_NONE;
                } else {
                    // A million bytes announced, none ever written.
                    const std::uint32_t size = 1u << 20;
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property, incr,
                                        32, 1, &size);
                }
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = request->time;
                notify.requestor = request->requestor;
                notify.selection = request->selection;
                notify.target = request->target;
                notify.property = property;
                xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&notify));
                xcb_flush(connection);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection) != 0)
            return 1;
        poll(descriptors, 2, -1);
        if (descriptors[1].revents != 0) {
            char byte = 0;
            if (read(STDIN_FILENO, &byte, 1) <= 0)
                break;
        }
    }
    xcb_disconnect(connection);
    return 0;
}
