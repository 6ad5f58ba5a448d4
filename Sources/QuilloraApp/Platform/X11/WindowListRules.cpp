/*
 * Turns raw facts about top-level windows into the list a user picks from, without talking to the
 * X server itself. The selection walks the candidates from the top of the stack down, drops those
 * that fail a test, and builds each record with the frame, title and name helpers.
 */
#include "Platform/X11/WindowListRules.h"

namespace quillora::WindowListRules {

QRect visibleFrame(const WindowCandidate& c)
{
    const auto& f = c.frameExtents;
    const auto& g = c.gtkFrameExtents;
    // A client at 100,100 of 800 by 600 with extents 1, 1, 30, 1 and no shadow gives 99,70 and 802
    // by 631.
    return c.geometry.adjusted(-f[0] + g[0], -f[2] + g[2], f[1] - g[1], f[3] - g[3]);
}

QString title(const WindowCandidate& c)
{
    if (!c.netWmName.isEmpty()) {
        return QString::fromUtf8(c.netWmName);
    }
    return QString::fromLatin1(c.wmName);
}

QString appName(const QByteArray& wmClass)
{
    // The trailing NUL yields an extra empty part, hence the test for at least two.
    const QList<QByteArray> parts = wmClass.split('\0');
    if (parts.size() >= 2 && !parts[1].isEmpty()) {
        return QString::fromUtf8(parts[1]);
    }
    return parts.isEmpty() ? QString() : QString::fromUtf8(parts[0]);
}

std::vector<WindowRecord> select(const std::vector<WindowCandidate>& bottomToTop, bool hasWindowManager,
                                 std::optional<std::uint32_t> currentDesktop, QSize minimumSize)
{
    constexpr std::uint32_t sticky = 0xFFFFFFFFu;
    std::vector<WindowRecord> result;
    for (auto it = bottomToTop.rbegin(); it != bottomToTop.rend(); ++it) {
        const WindowCandidate& c = *it;
        if (!c.viewable) {
            continue;
        }
        if (hasWindowManager) {
            if (c.type == WindowCandidate::Type::other || c.hidden) {
                continue;
            }
            // An unknown desktop on either side lets the window through.
            if (c.desktop && currentDesktop && *c.desktop != sticky && *c.desktop != *currentDesktop) {
                continue;
            }
        } else if (c.overrideRedirect) {
            continue;
        }
        const QRect frame = hasWindowManager ? visibleFrame(c) : c.geometry;
        if (frame.width() < minimumSize.width() || frame.height() < minimumSize.height()) {
            continue;
        }
        result.push_back(WindowRecord{c.id, title(c), appName(c.wmClass), frame});
    }
    return result;
}

} // namespace quillora::WindowListRules
