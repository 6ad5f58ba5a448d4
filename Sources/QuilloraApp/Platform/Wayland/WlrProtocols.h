#pragma once

#include <wayland-client.h>

#include <cstdint>

// The wlroots protocols the scrolling capture speaks, declared from their published descriptions
// (Debian packages no XML for them): zwlr_screencopy_manager_v1 and its frames,
// zwlr_virtual_pointer_manager_v1 and its pointers, and zxdg_output_manager_v1, which tells where
// each output sits in the layout. Only the requests and events used are named below; the tables
// list every message up to the version we bind, as the wire needs.
namespace quillora::Wlr {

extern const wl_interface screencopyManager; // version 1 bound
extern const wl_interface screencopyFrame;
extern const wl_interface virtualPointerManager; // version 1 bound
extern const wl_interface virtualPointer;
extern const wl_interface xdgOutputManager; // version 1 bound
extern const wl_interface xdgOutput;

namespace ScreencopyManager {
enum Request : std::uint32_t { captureOutput = 0, captureOutputRegion = 1, destroy = 2 };
}

namespace ScreencopyFrame {
enum Request : std::uint32_t { copy = 0, destroy = 1 };
enum Flags : std::uint32_t { yInvert = 1 };
struct Listener {
    void (*buffer)(void* data, wl_proxy* frame, std::uint32_t format, std::uint32_t width, std::uint32_t height,
                   std::uint32_t stride);
    void (*flags)(void* data, wl_proxy* frame, std::uint32_t flags);
    void (*ready)(void* data, wl_proxy* frame, std::uint32_t secondsHigh, std::uint32_t secondsLow,
                  std::uint32_t nanoseconds);
    void (*failed)(void* data, wl_proxy* frame);
};
} // namespace ScreencopyFrame

namespace VirtualPointerManager {
enum Request : std::uint32_t { createVirtualPointer = 0, destroy = 1 };
}

namespace VirtualPointer {
enum Request : std::uint32_t {
    motion = 0,
    motionAbsolute = 1,
    button = 2,
    axis = 3,
    frame = 4,
    axisSource = 5,
    axisStop = 6,
    axisDiscrete = 7,
    destroy = 8,
};
// wl_pointer's values.
constexpr std::uint32_t verticalAxis = 0;
constexpr std::uint32_t wheelSource = 0;
} // namespace VirtualPointer

namespace XdgOutputManager {
enum Request : std::uint32_t { destroy = 0, getXdgOutput = 1 };
}

namespace XdgOutput {
enum Request : std::uint32_t { destroy = 0 };
struct Listener {
    void (*logicalPosition)(void* data, wl_proxy* output, std::int32_t x, std::int32_t y);
    void (*logicalSize)(void* data, wl_proxy* output, std::int32_t width, std::int32_t height);
    void (*done)(void* data, wl_proxy* output);
};
} // namespace XdgOutput

} // namespace quillora::Wlr
