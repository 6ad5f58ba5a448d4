/*
 * Checks that the loader gives a Wayland and an X11 session their own clipboard classes, with both
 * platforms alive in one process.
 */
#include "Platform/Loader/BackendLoader.h"
#include "Platform/Null/NullClipboardHandOver.h"
#include "Platform/SessionPlatform.h"
#include "Platform/Wayland/WaylandClipboard.h"
#include "Platform/X11/X11Clipboard.h"
#include "Platform/X11/X11ClipboardHandOver.h"

#include <gtest/gtest.h>

using namespace quillora;

namespace {

// Sets the flag and the clipboard route from one argument, so the two cannot contradict each
// other.
SessionBackends session(bool wayland)
{
    SessionBackends backends;
    backends.wayland = wayland;
    backends.clipboard = wayland ? ClipboardRoute::dataControl : ClipboardRoute::qt;
    return backends;
}

// A dynamic_cast of a null pointer is null too, so a clipboard or hand-over that was not built
// also counts as wrong.
bool hasSessionsClipboard(const SessionPlatform& platform, bool wayland)
{
    if (wayland)
        return dynamic_cast<WaylandClipboard*>(platform.clipboard.get()) != nullptr
               && dynamic_cast<NullClipboardHandOver*>(platform.clipboardHandOver.get()) != nullptr;
    return dynamic_cast<X11Clipboard*>(platform.clipboard.get()) != nullptr
           && dynamic_cast<X11ClipboardHandOver*>(platform.clipboardHandOver.get()) != nullptr;
}

} // namespace

// Each load builds the clipboard and its hand-over of its own session, whichever session was
// loaded before it in the process, and the two platforms share neither.
TEST(BackendLoaderTest, EachLoadBuildsTheClipboardOfItsOwnSession)
{
    // Both orders are tried, since anything kept from the first load would show only in the
    // second.
    for (const bool firstWayland : {false, true}) {
        SCOPED_TRACE(firstWayland ? "Wayland first" : "X11 first");
        const SessionPlatform first = BackendLoader::load(session(firstWayland));
        const SessionPlatform second = BackendLoader::load(session(!firstWayland));
        EXPECT_TRUE(hasSessionsClipboard(first, firstWayland));
        EXPECT_TRUE(hasSessionsClipboard(second, !firstWayland));
        // Both platforms are still held here, so equal pointers would mean a shared object, not
        // reused memory.
        EXPECT_NE(first.clipboard.get(), second.clipboard.get());
        EXPECT_NE(first.clipboardHandOver.get(), second.clipboardHandOver.get());
    }
}
