#pragma once

#include <QStringList>

namespace quillora::test {

// Plays the user with xdotool: runs it with the arguments while this process keeps handling its
// events (the windows it drives may be ours), then lets the last events arrive. A failure is a
// test failure with xdotool's message; the result says whether it ran and exited 0.
bool xdotool(const QStringList& arguments);

} // namespace quillora::test
