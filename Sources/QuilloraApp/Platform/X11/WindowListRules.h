#pragma once

#include "Platform/WindowListSource.h"

#include <QByteArray>

#include <array>
#include <optional>
#include <vector>

namespace quillora {

// What the X server tells about one top-level window, before any choice is made.
struct WindowCandidate {
    std::uint32_t id = 0;
    bool viewable = true;
    bool overrideRedirect = false;
    // Client area on the root, device pixels.
    QRect geometry;
    enum class Type { normal, dialog, other };
    Type type = Type::normal;
    bool hidden = false;
    // _NET_WM_DESKTOP; none when unset, 0xFFFFFFFF when sticky.
    std::optional<std::uint32_t> desktop;
    // left, right, top, bottom.
    std::array<int, 4> frameExtents{};
    std::array<int, 4> gtkFrameExtents{};
    QByteArray netWmName;
    QByteArray wmName;
    // WM_CLASS: instance and class, each NUL-terminated.
    QByteArray wmClass;
};

namespace WindowListRules {
// The visible frame: the client grown by the window manager's frame, shrunk by the toolkit's
// invisible shadow margin.
QRect visibleFrame(const WindowCandidate& c);
// The title: _NET_WM_NAME as UTF-8, else WM_NAME as Latin-1.
QString title(const WindowCandidate& c);
// The class part of WM_CLASS, else the instance part, else empty.
QString appName(const QByteArray& wmClass);
// Candidates in stacking order, bottom to top, to the records a user may pick, front to back.
// With a window manager: viewable normal or dialog windows, not hidden, on the current desktop
// or sticky (or without a desktop). Without one: viewable windows that are not override-redirect.
// Frames smaller than the minimum (device pixels) are left out.
std::vector<WindowRecord> select(const std::vector<WindowCandidate>& bottomToTop, bool hasWindowManager,
                                 std::optional<std::uint32_t> currentDesktop, QSize minimumSize);
} // namespace WindowListRules

} // namespace quillora
