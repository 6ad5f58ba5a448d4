#pragma once

#include "Support/Expected.h"

#include <QImage>
#include <QRect>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

struct wl_buffer;
struct wl_display;
struct wl_output;
struct wl_proxy;
struct wl_registry;
struct wl_shm;

namespace quillora {

// Grabs one rectangle of a wlroots compositor's output layout over a connection of its own,
// through zwlr_screencopy_manager_v1's region captures into a wl_shm buffer of the rectangle's
// size: no consent dialog, no GPU. Frames are written into a few reused images. One thread at a
// time; the connection stays with the grabber.
class WaylandRegionGrabber {
public:
    // How long the compositor may take to answer one frame before the grab counts as failed.
    static constexpr int answerTimeoutMs = 2000;

    // Connects to $WAYLAND_DISPLAY and finds the output holding the rectangle's centre
    // (logical coordinates of the layout, as Qt gives screens).
    [[nodiscard]] static Expected<std::unique_ptr<WaylandRegionGrabber>> open(const QRect& logicalRect);
    ~WaylandRegionGrabber();
    WaylandRegionGrabber(const WaylandRegionGrabber&) = delete;
    WaylandRegionGrabber& operator=(const WaylandRegionGrabber&) = delete;

    // The rectangle now, opaque Format_RGB32 at the output's pixel size. Fails once the output
    // has gone or when the compositor refuses or drops a frame.
    [[nodiscard]] Expected<QImage> grab();

    // Where the last good grab's time went: waiting for the compositor (its next output frame and
    // its copy into our buffer), and our conversion of the buffer into the frame.
    struct Timing {
        std::chrono::microseconds compositor{0};
        std::chrono::microseconds conversion{0};
    };
    Timing lastTiming() const { return m_timing; }

    struct Output {
        std::uint32_t name = 0;
        wl_output* output = nullptr;
        wl_proxy* xdgOutput = nullptr;
        QRect logical;
    };

private:
    WaylandRegionGrabber() = default;
    bool dispatchUntil(const std::function<bool()>& done);
    Expected<void> ensureBuffer(std::uint32_t format, int width, int height, int stride);
    void releaseBuffer();
    QImage& reusableImage(QSize size);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_shm* m_shm = nullptr;
    wl_proxy* m_manager = nullptr;
    wl_proxy* m_xdgOutputs = nullptr;
    // A deque: the outputs' event handlers hold their addresses.
    std::deque<Output> m_outputs;
    std::uint32_t m_outputName = 0;
    bool m_outputGone = false;
    QRect m_local; // the rectangle within its output, logical

    wl_buffer* m_buffer = nullptr;
    void* m_memory = nullptr;
    std::size_t m_memorySize = 0;
    std::uint32_t m_bufferFormat = 0;
    QSize m_bufferSize;
    int m_bufferStride = 0;
    std::array<QImage, 4> m_pool;
    Timing m_timing;

    friend struct WaylandRegionGrabberEvents;
};

} // namespace quillora
