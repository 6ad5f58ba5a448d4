/*
 * Holds the process-wide window-manager backend, starting with the do-nothing base so shared()
 * works before any install().
 */
#include "Platform/DesktopWindows.h"

namespace quillora {

namespace {

std::unique_ptr<DesktopWindows>& installed()
{
    static std::unique_ptr<DesktopWindows> windows = std::make_unique<DesktopWindows>();
    return windows;
}

} // namespace

DesktopWindows& DesktopWindows::shared()
{
    return *installed();
}

void DesktopWindows::install(std::unique_ptr<DesktopWindows> windows)
{
    // Null restores the base; installing destroys the previous object, so references from shared()
    // must not be kept.
    installed() = windows ? std::move(windows) : std::make_unique<DesktopWindows>();
}

} // namespace quillora
