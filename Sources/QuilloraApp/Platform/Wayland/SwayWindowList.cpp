/*
 * Turns sway's visible windows into window records, asking for a fresh tree and the current
 * displays on each call and keeping the front to back order. Without an answer from sway the list
 * is empty.
 */
#include "Platform/Wayland/SwayWindowList.h"

#include "Platform/Common/NativeRegion.h"
#include "Platform/DisplaySource.h"
#include "Platform/Wayland/SwayIpc.h"
#include "Platform/Wayland/SwayTree.h"

namespace quillora {

// `displays` is kept by reference and must outlive this object.
SwayWindowList::SwayWindowList(const DisplaySource& displays, QString socketPath, qint64 ownPid)
    : m_displays(displays)
    , m_socketPath(std::move(socketPath))
    , m_ownPid(ownPid)
{
}

std::vector<WindowRecord> SwayWindowList::windows()
{
    std::vector<WindowRecord> result;
    const std::optional<QJsonDocument> tree = SwayIpc::ask(m_socketPath, SwayIpc::getTree);
    if (!tree) {
        return result;
    }
    const std::vector<DisplayInfo> displays = m_displays.displays();
    for (const SwayWindow& w : SwayTree::visibleWindows(tree->object(), m_ownPid)) {
        // A frame that has no native rectangle on these displays drops its window from the list.
        if (const std::optional<QRect> native = logicalToNative(displays, w.frame)) {
            result.push_back(WindowRecord{w.id, w.title, w.appName, *native});
        }
    }
    return result;
}

} // namespace quillora
