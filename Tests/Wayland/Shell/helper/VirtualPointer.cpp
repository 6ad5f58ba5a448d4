// Drags a virtual pointer across the headless sway session, which has no input devices of its
// own: `VirtualPointer drag X1 Y1 X2 Y2` (layout pixels of a 1920 x 1080 output). `VirtualPointer
// serve` keeps one pointer for as long as standard input lasts, moving it to each "X Y" line read
// (and clicking there after "X Y click") and answering "ok" once the compositor has it: a pointer that comes and goes
// would make clients see it leave. Speaks zwlr_virtual_pointer_v1, whose description Debian does not package: the few
// requests used are declared here.
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

const wl_interface* noTypes[8] = {};

const wl_message pointerRequests[] = {
    {"motion", "uff", noTypes},   {"motion_absolute", "uuuuu", noTypes},
    {"button", "uuu", noTypes},   {"axis", "uuf", noTypes},
    {"frame", "", noTypes},       {"axis_source", "u", noTypes},
    {"axis_stop", "uu", noTypes}, {"axis_discrete", "uufi", noTypes},
    {"destroy", "", noTypes},
};
const wl_interface pointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, pointerRequests, 0, nullptr};

const wl_interface* createTypes[] = {&wl_seat_interface, &pointerInterface};
const wl_message managerRequests[] = {
    {"create_virtual_pointer", "?on", createTypes},
    {"destroy", "", noTypes},
};
const wl_interface managerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2, managerRequests, 0, nullptr};

enum Request : uint32_t { motionAbsolute = 1, button = 2, frame = 4, destroy = 8 };
constexpr uint32_t leftButton = 0x110; // BTN_LEFT
constexpr uint32_t extentX = 1920;
constexpr uint32_t extentY = 1080;

wl_proxy* manager = nullptr;

void onGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, managerInterface.name) == 0) {
        manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &managerInterface, 1));
    }
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener listener = {onGlobal, onGlobalRemove};

uint32_t now = 1;

void send(wl_display* display, wl_proxy* pointer, uint32_t request, uint32_t a, uint32_t b)
{
    if (request == motionAbsolute) {
        wl_proxy_marshal(pointer, motionAbsolute, now, a, b, extentX, extentY);
    } else {
        wl_proxy_marshal(pointer, button, now, a, b);
    }
    wl_proxy_marshal(pointer, frame);
    wl_display_roundtrip(display);
    now += 16;
    usleep(16000);
}

} // namespace

int main(int argc, char** argv)
{
    const bool serve = argc == 2 && std::strcmp(argv[1], "serve") == 0;
    if (!serve && (argc != 6 || std::strcmp(argv[1], "drag") != 0)) {
        std::fprintf(stderr, "usage: VirtualPointer drag X1 Y1 X2 Y2 | VirtualPointer serve\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, nullptr);
    wl_display_roundtrip(display);
    if (manager == nullptr) {
        std::fprintf(stderr, "no virtual pointer manager\n");
        return 1;
    }
    wl_proxy* pointer = wl_proxy_marshal_constructor(manager, 0, &pointerInterface, nullptr, nullptr);
    wl_display_roundtrip(display);
    // Clients bind their pointer once the seat announces one.
    usleep(300000);
    if (serve) {
        std::string line;
        while (std::getline(std::cin, line)) {
            int x = 0;
            int y = 0;
            char click[8] = {};
            const int read = std::sscanf(line.c_str(), "%d %d %7s", &x, &y, click);
            if (read < 2)
                break;
            send(display, pointer, motionAbsolute, uint32_t(x), uint32_t(y));
            if (read == 3 && std::strcmp(click, "click") == 0) {
                send(display, pointer, button, leftButton, 1);
                send(display, pointer, button, leftButton, 0);
            }
            std::cout << "ok" << std::endl;
        }
    } else {
        const int x1 = std::atoi(argv[2]), y1 = std::atoi(argv[3]), x2 = std::atoi(argv[4]), y2 = std::atoi(argv[5]);
        send(display, pointer, motionAbsolute, uint32_t(x1), uint32_t(y1));
        send(display, pointer, button, leftButton, 1);
        constexpr int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            send(display, pointer, motionAbsolute, uint32_t(x1 + (x2 - x1) * i / steps),
                 uint32_t(y1 + (y2 - y1) * i / steps));
        }
        send(display, pointer, button, leftButton, 0);
    }
    // Let the clients read the release before the device goes away.
    usleep(300000);
    wl_proxy_marshal(pointer, destroy);
    wl_proxy_destroy(pointer);
    wl_proxy_destroy(manager);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
