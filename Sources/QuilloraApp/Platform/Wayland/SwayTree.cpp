/*
 * Reads sway's get_tree answer by walking it from the root. A node with a window's keys is a view
 * and ends the descent; any other is a container whose `nodes` and `floating_nodes` are followed,
 * a flag recording that a floating branch was entered. visibleWindows() sorts the views of each
 * workspace into three lists and joins them front to back, while the other two searches look for
 * one container of a process, visible or not. Nothing is kept between calls.
 */
#include "Platform/Wayland/SwayTree.h"

#include <QJsonArray>

namespace quillora::SwayTree {

namespace {

// The presence of the key counts, not its value: an `app_id` of null still marks a view.
bool isView(const QJsonObject& node)
{
    return node.contains(QStringLiteral("app_id")) || node.contains(QStringLiteral("window_properties"));
}

// Missing keys read as 0, so an absent rectangle comes out empty, which contentOf() relies on.
QRect rectOf(const QJsonObject& r)
{
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
}

// What the window itself draws: sway's `rect` holds its borders (and, in tabs and stacks, no
// title bar), `window_rect` the content relative to it.
QRect contentOf(const QJsonObject& node)
{
    const QRect container = rectOf(node.value(QStringLiteral("rect")).toObject());
    const QRect content = rectOf(node.value(QStringLiteral("window_rect")).toObject());
    if (content.isEmpty()) {
        return container;
    }
    // With the container at (100, 50) and 800x600 of content at (2, 24) inside it, the frame is
    // 800x600 at (102, 74).
    return content.translated(container.topLeft());
}

SwayWindow windowOf(const QJsonObject& node)
{
    // A null or missing `app_id` reads as an empty string and leads to the X class.
    QString app = node.value(QStringLiteral("app_id")).toString();
    if (app.isEmpty()) {
        app = node.value(QStringLiteral("window_properties")).toObject().value(QStringLiteral("class")).toString();
    }
    return SwayWindow{static_cast<std::uint32_t>(node.value(QStringLiteral("id")).toInteger()),
                      node.value(QStringLiteral("name")).toString(), app, contentOf(node)};
}

// The views below a node, in tree order; floating ones apart.
void collect(const QJsonObject& node, qint64 ownPid, std::vector<SwayWindow>& fullScreen,
             std::vector<SwayWindow>& floating, std::vector<SwayWindow>& tiled, bool inFloating)
{
    if (isView(node)) {
        if (!node.value(QStringLiteral("visible")).toBool()) {
            return;
        }
        if (ownPid != 0 && node.value(QStringLiteral("pid")).toInteger() == ownPid) {
            return;
        }
        SwayWindow w = windowOf(node);
        // Full screen is tested before floating, so a floating window made full-screen is listed
        // in front of the others.
        if (node.value(QStringLiteral("fullscreen_mode")).toInt() != 0) {
            fullScreen.push_back(std::move(w));
        } else if (inFloating) {
            floating.push_back(std::move(w));
        } else {
            tiled.push_back(std::move(w));
        }
        return;
    }
    // The flag is handed down unchanged here: windows tiled inside a floating container still
    // count as floating.
    for (const QJsonValue& child : node.value(QStringLiteral("nodes")).toArray()) {
        collect(child.toObject(), ownPid, fullScreen, floating, tiled, inFloating);
    }
    for (const QJsonValue& child : node.value(QStringLiteral("floating_nodes")).toArray()) {
        collect(child.toObject(), ownPid, fullScreen, floating, tiled, true);
    }
}

// One workspace is finished before the next is begun, so front to back holds within a workspace,
// and the workspaces follow each other in tree order.
void visitWorkspaces(const QJsonObject& node, qint64 ownPid, std::vector<SwayWindow>& out)
{
    if (node.value(QStringLiteral("type")).toString() == QLatin1String("workspace")) {
        std::vector<SwayWindow> fullScreen;
        std::vector<SwayWindow> floating;
        std::vector<SwayWindow> tiled;
        collect(node, ownPid, fullScreen, floating, tiled, false);
        out.insert(out.end(), fullScreen.begin(), fullScreen.end());
        // The last floating window is drawn on top.
        out.insert(out.end(), floating.rbegin(), floating.rend());
        out.insert(out.end(), tiled.begin(), tiled.end());
        return;
    }
    // Above the workspaces only `nodes` is followed; floating containers hang below a workspace,
    // where collect() finds them.
    for (const QJsonValue& child : node.value(QStringLiteral("nodes")).toArray()) {
        visitWorkspaces(child.toObject(), ownPid, out);
    }
}

// The size tells the panel from other floating windows of the process. It is compared with the
// content, not the container, whose borders would make it larger. Of two matches with ids 12 and
// 17 the second wins, in whichever order the tree lists them.
void collectFloating(const QJsonObject& node, qint64 pid, QSize contentSize, bool inFloating,
                     std::optional<FloatingWindow>& newest)
{
    if (isView(node)) {
        const QJsonObject content = node.value(QStringLiteral("window_rect")).toObject();
        const QSize size(content.value(QStringLiteral("width")).toInt(),
                         content.value(QStringLiteral("height")).toInt());
        const auto id = static_cast<std::uint32_t>(node.value(QStringLiteral("id")).toInteger());
        // Container ids grow with each new one.
        if (inFloating && node.value(QStringLiteral("pid")).toInteger() == pid && size == contentSize
            && (!newest || id > newest->id)) {
            newest = FloatingWindow{
                id, QPoint(content.value(QStringLiteral("x")).toInt(), content.value(QStringLiteral("y")).toInt())};
        }
        return;
    }
    for (const QJsonValue& child : node.value(QStringLiteral("nodes")).toArray()) {
        collectFloating(child.toObject(), pid, contentSize, inFloating, newest);
    }
    for (const QJsonValue& child : node.value(QStringLiteral("floating_nodes")).toArray()) {
        collectFloating(child.toObject(), pid, contentSize, true, newest);
    }
}

} // namespace

std::optional<FloatingWindow> newestFloatingWindow(const QJsonObject& tree, qint64 pid, QSize contentSize)
{
    std::optional<FloatingWindow> newest;
    collectFloating(tree, pid, contentSize, false, newest);
    return newest;
}

// Depth first, and the first exact match of process and title wins, `nodes` before
// `floating_nodes` at each level. The helper of the same name above is another overload, which
// turns a view into a SwayWindow.
std::optional<std::uint32_t> windowOf(const QJsonObject& tree, qint64 pid, const QString& title)
{
    if (isView(tree)) {
        if (tree.value(QStringLiteral("pid")).toInteger() == pid
            && tree.value(QStringLiteral("name")).toString() == title) {
            return static_cast<std::uint32_t>(tree.value(QStringLiteral("id")).toInteger());
        }
        return std::nullopt;
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : tree.value(QLatin1String(children)).toArray()) {
            if (const std::optional<std::uint32_t> found = windowOf(child.toObject(), pid, title)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

// A tree without workspaces, such as an empty object, gives an empty list.
std::vector<SwayWindow> visibleWindows(const QJsonObject& tree, qint64 ownPid)
{
    std::vector<SwayWindow> result;
    visitWorkspaces(tree, ownPid, result);
    return result;
}

} // namespace quillora::SwayTree
