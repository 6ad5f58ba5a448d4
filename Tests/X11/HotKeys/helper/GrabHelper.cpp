// Grabs one key combination on the root window, with and without CapsLock and NumLock (Mod2),
// prints "ready" once the server has accepted it, and holds the grab until stdin closes.
// Usage: X11HotKeysGrabHelper <X keycode> <modifier mask>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <keycode> <modifiers>\n", argv[0]);
        return 2;
    }
    const auto keycode = static_cast<xcb_keycode_t>(std::strtoul(argv[1], nullptr, 10));
    const auto modifiers = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 10));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    for (const unsigned lock :
         {0u, unsigned{XCB_MOD_MASK_LOCK}, unsigned{XCB_MOD_MASK_2}, unsigned{XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2}}) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(connection, 0, root, static_cast<std::uint16_t>(modifiers | lock), keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            std::fprintf(stderr, "grab refused: error %d\n", error->error_code);
            std::free(error);
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {}
    xcb_disconnect(connection);
    return 0;
}
