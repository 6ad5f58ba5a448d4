#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>

class QProcess;

namespace quillora::test {

// Plays the user with xdotool: runs it with the arguments while this process keeps handling its
// events (the windows it drives may be ours), then lets the last events arrive. A failure is a
// test failure with xdotool's message; the result says whether it ran and exited 0.
bool xdotool(const QStringList& arguments);

// Starts the drop recorder over `target` and waits until it says it is ready and the window
// manager has mapped its window, so a drag can end on it. Returns whether both happened in 10 s.
[[nodiscard]] bool startDropRecorder(QProcess& recorder, const QRect& target);

// Drags with the real pointer from `from` through `steps`, resting `pause` seconds before each, in
// one xdotool run: a drag's own loop turns inside this process's event loop until the button comes
// up. Waits up to 15 s for the drop recorder to print its "drop " line, then ends the recorder.
// Returns all it printed, with the drop line, or nothing when it never printed one.
QByteArray dragOntoRecorder(QPoint from, const QList<QPoint>& steps, const QString& pause, QProcess& recorder);

} // namespace quillora::test
