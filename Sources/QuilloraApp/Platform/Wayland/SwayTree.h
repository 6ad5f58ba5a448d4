#pragma once

#include <QJsonObject>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quillora {

// One window sway shows, from its IPC tree.
struct SwayWindow {
    std::uint32_t id = 0;
    QString title;
    // The Wayland app id, else the X class of an XWayland window.
    QString appName;
    // What the window draws, without sway's borders and title bar, in the layout's logical
    // coordinates.
    QRect frame;
    friend bool operator==(const SwayWindow&, const SwayWindow&) = default;
};

namespace SwayTree {

// The visible windows of a get_tree answer, front to back: on each output's shown workspace the
// full-screen window, then the floating ones from the top, then the tiled ones. Windows of the
// process `ownPid` are left out (0 keeps them all).
std::vector<SwayWindow> visibleWindows(const QJsonObject& tree, qint64 ownPid);

// A floating window of ours: its container, and where its content lies inside the container
// (below a title bar, inside borders).
struct FloatingWindow {
    std::uint32_t id = 0;
    QPoint contentOffset;
    friend bool operator==(const FloatingWindow&, const FloatingWindow&) = default;
};
// The process's most recently made floating window whose content has that size; none when it
// has none (not mapped yet).
std::optional<FloatingWindow> newestFloatingWindow(const QJsonObject& tree, qint64 pid, QSize contentSize);

// The container of the process's window with that title, shown or not (another workspace, the
// scratchpad); none when it has none.
std::optional<std::uint32_t> windowOf(const QJsonObject& tree, qint64 pid, const QString& title);

} // namespace SwayTree

} // namespace quillora
