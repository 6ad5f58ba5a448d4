/*
 * Collects the compositor's interface names in a set that the registry callback fills while one
 * round trip dispatches the announcements.
 */
#include "Platform/Wayland/WaylandGlobals.h"

#include <wayland-client.h>

namespace quillora::WaylandGlobals {

namespace {

void onGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    static_cast<QSet<QString>*>(data)->insert(QString::fromUtf8(interface));
}

// Does nothing, but libwayland calls through the table, so the entry must be there.
void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener listener = {onGlobal, onGlobalRemove};

} // namespace

QSet<QString> list()
{
    QSet<QString> names;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return names;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &names);
    if (wl_display_roundtrip(display) < 0) {
        // Some names may have come in before the failure; a partial set would pass for the full
        // one.
        names.clear();
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return names;
}

} // namespace quillora::WaylandGlobals
