#pragma once

#include "Support/Expected.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace quillora {

// Grabs one rectangle of the root window over a connection of its own, through an MIT-SHM
// segment of the rectangle's size (a plain image request where the server lacks MIT-SHM).
// Frames are written into a few reused images, so a steady stream costs no fresh pages.
class X11RegionGrabber {
public:
    // Connects to $DISPLAY and checks the rectangle against the root window.
    [[nodiscard]] static Expected<std::unique_ptr<X11RegionGrabber>> open(const QRect& rootPixels);
    ~X11RegionGrabber();
    X11RegionGrabber(const X11RegionGrabber&) = delete;
    X11RegionGrabber& operator=(const X11RegionGrabber&) = delete;

    // The rectangle now, opaque Format_RGB32.
    [[nodiscard]] Expected<QImage> grab();
    bool usesSharedMemory() const { return m_shmAddress != nullptr; }

private:
    X11RegionGrabber() = default;
    Expected<void> attachSharedMemory();
    QImage& reusableImage();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    QRect m_rect;
    std::uint32_t m_segment = 0;
    void* m_shmAddress = nullptr;
    // Images handed out come back into use once every holder has let go of them.
    std::array<QImage, 4> m_pool;
};

} // namespace quillora
