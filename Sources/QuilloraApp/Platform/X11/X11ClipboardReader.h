#pragma once

#include "Platform/Clipboard.h"

#include <QString>

#include <chrono>
#include <functional>

namespace quillora::X11ClipboardReader {

// The whole read of another program's clipboard is given this long.
inline constexpr std::chrono::milliseconds deadline(2000);
// The most bytes taken from it in all.
inline constexpr qint64 maximumBytes = qint64(1) << 30;

// Reads the CLIPBOARD selection over a connection of its own, on a thread of its own: its TARGETS,
// then, of those, every type wanted, each in one piece or incrementally (INCR), all within the one
// deadline. While it runs the calling thread keeps handling events other than user input (timers,
// sockets, painting); the keys and clicks of that time follow once it returns. An owner that sends
// nothing in time leaves the snapshot incomplete.
ClipboardSnapshot read(const std::function<bool(const QString&)>& wanted, std::chrono::milliseconds limit = deadline);

// The same read on the calling thread, which just waits for it (any thread).
ClipboardSnapshot readBlocking(const std::function<bool(const QString&)>& wanted,
                               std::chrono::milliseconds limit = deadline);

} // namespace quillora::X11ClipboardReader
