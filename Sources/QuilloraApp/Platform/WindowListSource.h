#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quillora {

// A top-level window of another (or this) program, as the window list reports it.
struct WindowRecord {
    std::uint32_t id = 0;
    QString title;
    // The class part of WM_CLASS; empty when unknown.
    QString appName;
    // The visible frame in desktop device pixels.
    QRect nativeFrame;
    friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

// The windows on screen, front to back, already limited to what a user would pick: viewable
// normal and dialog windows on the current desktop.
class WindowListSource {
public:
    virtual ~WindowListSource() = default;
    virtual std::vector<WindowRecord> windows() = 0;
    // One window's own pixels (device pixels of its frame), or none when that is not possible
    // here, in which case the caller cuts the frame out of a screen grab.
    virtual std::optional<QImage> windowPixels(std::uint32_t id) = 0;
};

} // namespace quillora
