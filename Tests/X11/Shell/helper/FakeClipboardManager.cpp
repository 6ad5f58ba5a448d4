// A clipboard manager as the freedesktop convention has it: owns CLIPBOARD_MANAGER and, asked for
// SAVE_TARGETS by the clipboard's owner, copies every target of the clipboard (large ones piece
// by piece, INCR), answers the owner and writes each target it kept to OUTPUT/<type with '/'
// as '_'>. Prints "ready" once it owns the selection and "saved N" after each hand-over; runs
// until stdin closes. With --silent it owns the selection and never answers, as some managers
// of the desktops do.
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One connection and one window, both global, serve every helper here. main connects, creates the
// window and takes the selection, then loops over events on a single thread. A SAVE_TARGETS
// request runs fetch once for the list of targets and once more for each content type in it; fetch
// has the owner write into a property of the window, and takeProperty reads that property out.
// While a fetch waits, waitFor discards events of other types, so hand-overs are expected one at a
// time.
xcb_connection_t* connection = nullptr;
xcb_window_t window = 0;

xcb_atom_t atom(const char* name)
{
    // Waits for the server's answer before returning. The 0 means the atom is created when nobody
    // has used the name yet, and the reply is heap memory that the caller must free.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

std::string atomName(xcb_atom_t value)
{
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, value), nullptr);
    // The name in the reply has no terminating zero, so its length has to be passed along. An
    // unknown atom gives an empty string.
    std::string name = reply ? std::string(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)) : "";
    std::free(reply);
    return name;
}

// Waits for the next event of that type (for this window), handling nothing else; none after
// the limit.
xcb_generic_event_t* waitFor(std::uint8_t type, int limitMs)
{
    for (;;) {
        // Drain the queue before sleeping: an event may already have been read from the socket
        // while some reply was awaited, and poll would not wake for it.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            // The top bit marks events sent by another client, which is how a SelectionNotify
            // arrives: 31 comes in as 159, and 159 & 0x7f is 31 again.
            if ((event->response_type & 0x7f) == type)
                return event;
            std::free(event);
        }
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        if (::poll(&descriptor, 1, limitMs) <= 0)
            return nullptr;
    }
}

// Reads and deletes the window's property; type is what it said.
std::vector<std::uint8_t> takeProperty(xcb_atom_t property, xcb_atom_t* type)
{
    // The 1 deletes the property once it is read, which during INCR is the owner's cue to write
    // the next piece. The length counts 4-byte units, so 0x1FFFFFFF allows nearly 2 GiB and a
    // value comes over in one read.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1FFFFFFF),
        nullptr);
    std::vector<std::uint8_t> bytes;
    *type = XCB_ATOM_NONE;
    if (reply) {
        *type = reply->type;
        const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
        // The length is in bytes whatever the property's format. The data lies inside the reply,
        // so it must be copied before the free.
        bytes.assign(data, data + xcb_get_property_value_length(reply));
        std::free(reply);
    }
    xcb_flush(connection);
    return bytes;
}

// One target of the clipboard, INCR included; false when the owner did not give it.
bool fetch(xcb_atom_t clipboard, xcb_atom_t target, std::vector<std::uint8_t>& bytes)
{
    // The same property serves every target, so one fetch has to finish before the next begins.
    const xcb_atom_t property = atom("_FAKE_MANAGER_DATA");
    xcb_convert_selection(connection, window, clipboard, target, property, XCB_CURRENT_TIME);
    // waitFor does not send buffered requests; without this flush the owner would not see the
    // conversion and the wait would run out.
    xcb_flush(connection);
    xcb_generic_event_t* notify = waitFor(XCB_SELECTION_NOTIFY, 3000);
    if (!notify)
        return false;
    // An owner refuses a target by naming no property in its answer.
    const bool given = reinterpret_cast<xcb_selection_notify_event_t*>(notify)->property != XCB_ATOM_NONE;
    std::free(notify);
    if (!given)
        return false;
    xcb_atom_t type = XCB_ATOM_NONE;
    // With INCR this first read yields only the announcement, and its deletion tells the owner to
    // start sending.
    bytes = takeProperty(property, &type);
    if (type != atom("INCR"))
        return true;
    // The announcement carries a size hint, not content, so it must not stay in front of the data.
    bytes.clear();
    for (;;) {
        xcb_generic_event_t* event = waitFor(XCB_PROPERTY_NOTIFY, 3000);
        if (!event)
            return false;
        const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
        // Each deletion by takeProperty raises a notify too, with the state "deleted". Taken for a
        // piece, it would read a property that is gone, come back empty and end the transfer
        // early.
        const bool newValue = change->atom == property && change->state == XCB_PROPERTY_NEW_VALUE;
        std::free(event);
        if (!newValue)
            continue;
        const std::vector<std::uint8_t> piece = takeProperty(property, &type);
        // A piece of length zero ends the transfer: pieces of 65536, 65536, 1000 and 0 bytes give
        // 132072 in all.
        if (piece.empty())
            return true;
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool silent = argc == 3 && std::strcmp(argv[1], "--silent") == 0;
    if (argc != 2 && !silent) {
        std::fprintf(stderr, "usage: FakeClipboardManager [--silent] OUTPUT-FOLDER\n");
        return 2;
    }
    const std::string output = argv[argc - 1];
    connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, so the error has to be asked for.
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    // INCR depends on this mask: without it no PropertyNotify arrives and fetch gives up after its
    // limit. Selection events need no mask.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t manager = atom("CLIPBOARD_MANAGER");
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t saveTargets = atom("SAVE_TARGETS");
    const xcb_atom_t targets = atom("TARGETS");
    xcb_set_selection_owner(connection, window, manager, XCB_CURRENT_TIME);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);

    pollfd descriptors[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) {
                std::free(event);
                continue;
            }
            // Copied by value, so the event can be freed before the fetches below read further
            // events.
            const xcb_selection_request_event_t request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
            std::free(event);
            if (silent)
                continue;
            bool saved = false;
            int kept = 0;
            std::vector<std::uint8_t> list;
            if (request.selection == manager && request.target == saveTargets && fetch(clipboard, targets, list)) {
                const auto* atoms = reinterpret_cast<const xcb_atom_t*>(list.data());
                saved = true;
                // The list is an array of 32-bit atoms: 20 bytes are 5 targets.
                for (std::size_t i = 0; i < list.size() / sizeof(xcb_atom_t); ++i) {
                    std::string name = atomName(atoms[i]);
                    // These targets describe the selection or act on it and hold no content to
                    // keep.
                    if (name == "TARGETS" || name == "MULTIPLE" || name == "TIMESTAMP" || name == "SAVE_TARGETS")
                        continue;
                    std::vector<std::uint8_t> bytes;
                    if (!fetch(clipboard, atoms[i], bytes)) {
                        // One refused target turns the whole answer into a refusal, though the
                        // remaining ones are still fetched and written.
                        saved = false;
                        continue;
                    }
                    for (char& c : name)
                        if (c == '/')
                            c = '_';
                    if (std::FILE* file = std::fopen((output + "/" + name).c_str(), "wb")) {
                        std::fwrite(bytes.data(), 1, bytes.size(), file);
                        std::fclose(file);
                    }
                    ++kept;
                }
            }
            xcb_selection_notify_event_t answer{};
            answer.response_type = XCB_SELECTION_NOTIFY;
            answer.requestor = request.requestor;
            answer.selection = request.selection;
            answer.target = request.target;
            // Naming the requested property reports success; none tells the owner that the
            // hand-over failed or that the request was not for SAVE_TARGETS.
            answer.property = saved ? request.property : xcb_atom_t(XCB_ATOM_NONE);
            answer.time = request.time;
            xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&answer));
            xcb_flush(connection);
            if (saved) {
                std::printf("saved %d\n", kept);
                std::fflush(stdout);
            }
        }
        if (xcb_connection_has_error(connection) != 0)
            return 1;
        // Sleeps without limit until the server or stdin has something. Input on stdin ends the
        // program just as closing it does.
        if (::poll(descriptors, 2, -1) < 0 || (descriptors[1].revents & (POLLIN | POLLHUP)) != 0)
            return 0;
    }
}
