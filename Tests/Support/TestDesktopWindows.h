#pragma once

#include "Platform/DesktopWindows.h"
#include "Platform/Loader/BackendLoader.h"

namespace quillora::test {

// The session's window manager as the program builds it (X11's, sway's, or nothing offscreen),
// for the windows and panels a test builds. Never destroyed, as windows some tests keep for the
// whole process ask it.
inline DesktopWindows& desktopWindows()
{
    static DesktopWindows* desktop = BackendLoader::desktopWindows().release();
    return *desktop;
}

} // namespace quillora::test
