/*
 * Describes the protocols' messages as tables from which libwayland packs requests and unpacks
 * events. A message's index is its opcode, so the order must match the header's Request enums and
 * Listener members. Each message pairs a signature with one interface pointer per argument, null
 * where the argument is no typed object.
 */
#include "Platform/Wayland/WlrProtocols.h"

namespace quillora::Wlr {

namespace {

// Shared by messages without object arguments. It must be at least as long as the longest
// signature using it, now the five of motion_absolute.
const wl_interface* none[8] = {};

const wl_interface* captureOutputTypes[] = {&screencopyFrame, nullptr, &wl_output_interface};
const wl_interface* captureRegionTypes[] = {&screencopyFrame, nullptr, &wl_output_interface, nullptr, nullptr,
                                            nullptr,          nullptr};
const wl_message screencopyManagerRequests[] = {
    {"capture_output", "nio", captureOutputTypes},
    {"capture_output_region", "nioiiii", captureRegionTypes},
    {"destroy", "", none},
};

const wl_interface* bufferTypes[] = {&wl_buffer_interface};
const wl_message screencopyFrameRequests[] = {
    {"copy", "o", bufferTypes},
    {"destroy", "", none},
};
const wl_message screencopyFrameEvents[] = {
    {"buffer", "uuuu", none},
    {"flags", "u", none},
    {"ready", "uuu", none},
    {"failed", "", none},
};

// Opcodes run left to right, then down: axis_discrete is 7 and destroy 8.
const wl_message virtualPointerRequests[] = {
    {"motion", "uff", none},   {"motion_absolute", "uuuuu", none},
    {"button", "uuu", none},   {"axis", "uuf", none},
    {"frame", "", none},       {"axis_source", "u", none},
    {"axis_stop", "uu", none}, {"axis_discrete", "uufi", none},
    {"destroy", "", none},
};

const wl_interface* createPointerTypes[] = {&wl_seat_interface, &virtualPointer};
// The question mark lets the seat be null, as ensurePointer passes it. The seat precedes the new
// object here, so the types do too.
const wl_message virtualPointerManagerRequests[] = {
    {"create_virtual_pointer", "?on", createPointerTypes},
    {"destroy", "", none},
};

const wl_interface* getXdgOutputTypes[] = {&xdgOutput, &wl_output_interface};
// Unlike in the other two managers, destroy is opcode 0 here.
const wl_message xdgOutputManagerRequests[] = {
    {"destroy", "", none},
    {"get_xdg_output", "no", getXdgOutputTypes},
};
const wl_message xdgOutputRequests[] = {{"destroy", "", none}};
const wl_message xdgOutputEvents[] = {
    {"logical_position", "ii", none},
    {"logical_size", "ii", none},
    {"done", "", none},
};

} // namespace

// The numbers are the version, then the request count and, after the request table, the event
// count. Adding a message means raising its count. The header's extern declarations give these
// constants external linkage.
const wl_interface screencopyManager = {"zwlr_screencopy_manager_v1", 1, 3, screencopyManagerRequests, 0, nullptr};
const wl_interface screencopyFrame = {"zwlr_screencopy_frame_v1", 1, 2,
                                      screencopyFrameRequests,    4, screencopyFrameEvents};
const wl_interface virtualPointerManager = {"zwlr_virtual_pointer_manager_v1", 1, 2,
                                            virtualPointerManagerRequests,     0, nullptr};
const wl_interface virtualPointer = {"zwlr_virtual_pointer_v1", 1, 9, virtualPointerRequests, 0, nullptr};
const wl_interface xdgOutputManager = {"zxdg_output_manager_v1", 1, 2, xdgOutputManagerRequests, 0, nullptr};
const wl_interface xdgOutput = {"zxdg_output_v1", 1, 1, xdgOutputRequests, 3, xdgOutputEvents};

} // namespace quillora::Wlr
