/*
 * Captures one rectangle of an output as images, over a Wayland connection of its own. open()
 * binds the globals in a first round trip, learns where the outputs lie in a second and picks the
 * one that holds the region. Each grab() asks for a frame, is told the buffer's shape, has the
 * compositor copy into shared memory and converts that into a pooled image. The callbacks write to
 * a FrameState or to the grabber while events are dispatched, and dispatchUntil() waits on those
 * values. Nothing is locked, so one thread at a time may use a grabber.
 */
#include "Platform/Wayland/WaylandRegionGrabber.h"

#include "Platform/Wayland/WlrProtocols.h"
#include "Support/Error.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace quillora {

namespace {

// wl_shm formats: the two named by the protocol, then little-endian fourcc codes.
constexpr std::uint32_t argb8888 = 0;
constexpr std::uint32_t xrgb8888 = 1;
constexpr std::uint32_t abgr8888 = 0x34324241; // 'AB24'
constexpr std::uint32_t xbgr8888 = 0x34324258; // 'XB24'

Error failed(ErrorCode code, const char* message)
{
    return Error(code, QString::fromLatin1(message));
}

// What the events of one frame have said so far. It lives on the stack of grab(), so the frame's
// proxy must be destroyed before grab() returns.
struct FrameState {
    bool buffer = false;
    bool ready = false;
    bool failed = false;
    std::uint32_t format = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    std::uint32_t flags = 0;
};

// Describes the buffer the compositor wants; no pixels exist yet. grab() makes a matching one and
// then asks for the copy.
void onBuffer(void* data, wl_proxy*, std::uint32_t format, std::uint32_t width, std::uint32_t height,
              std::uint32_t stride)
{
    auto* state = static_cast<FrameState*>(data);
    state->buffer = true;
    state->format = format;
    state->width = int(width);
    state->height = int(height);
    state->stride = int(stride);
}
void onFlags(void* data, wl_proxy*, std::uint32_t flags)
{
    static_cast<FrameState*>(data)->flags = flags;
}
void onReady(void* data, wl_proxy*, std::uint32_t, std::uint32_t, std::uint32_t)
{
    static_cast<FrameState*>(data)->ready = true;
}
void onFailed(void* data, wl_proxy*)
{
    static_cast<FrameState*>(data)->failed = true;
}
// libwayland picks the entry by the event's number, so the order must be the protocol's: buffer,
// flags, ready, failed.
const Wlr::ScreencopyFrame::Listener frameListener = {onBuffer, onFlags, onReady, onFailed};

void onXdgPosition(void* data, wl_proxy*, std::int32_t x, std::int32_t y)
{
    static_cast<WaylandRegionGrabber::Output*>(data)->logical.moveTopLeft(QPoint(x, y));
}
void onXdgSize(void* data, wl_proxy*, std::int32_t width, std::int32_t height)
{
    static_cast<WaylandRegionGrabber::Output*>(data)->logical.setSize(QSize(width, height));
}
void onXdgDone(void*, wl_proxy*) {}
const Wlr::XdgOutput::Listener xdgOutputListener = {onXdgPosition, onXdgSize, onXdgDone};

// Four bytes a pixel in, opaque Format_RGB32 out: the fourth byte of an x format is padding the
// compositor may leave 0, and an alpha the screen does not have is dropped as well.
void convertRows(QImage& image, const uchar* source, int stride, std::uint32_t format, bool yInvert)
{
    const int width = image.width();
    const bool swap = format == abgr8888 || format == xbgr8888;
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(source + std::size_t(stride) * std::size_t(y));
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(yInvert ? image.height() - 1 - y : y));
        if (swap) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = in[x];
                // Red and blue change places, green stays: 0x00CC8844 becomes 0xFF4488CC.
                out[x] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
            }
        } else {
            for (int x = 0; x < width; ++x)
                out[x] = in[x] | 0xFF000000u;
        }
    }
}

} // namespace

// The registry callbacks, with the grabber as their data. They run in the round trips of open()
// and also in any later dispatch, which is how grab() hears of an output that went away.
struct WaylandRegionGrabberEvents {
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
    {
        auto* self = static_cast<WaylandRegionGrabber*>(data);
        // The first global of a kind is kept. All are bound at version 1, so the compositor sends
        // no events of later versions, for which the listener tables have no entries.
        if (std::strcmp(interface, wl_shm_interface.name) == 0 && self->m_shm == nullptr) {
            self->m_shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (std::strcmp(interface, Wlr::screencopyManager.name) == 0 && self->m_manager == nullptr) {
            self->m_manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &Wlr::screencopyManager, 1));
        } else if (std::strcmp(interface, Wlr::xdgOutputManager.name) == 0 && self->m_xdgOutputs == nullptr) {
            self->m_xdgOutputs = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &Wlr::xdgOutputManager, 1));
        } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
            WaylandRegionGrabber::Output output;
            output.name = name;
            output.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
            self->m_outputs.push_back(output);
        }
    }
    static void globalRemove(void* data, wl_registry*, std::uint32_t name)
    {
        auto* self = static_cast<WaylandRegionGrabber*>(data);
        // Other outputs may go without effect. The flag is never reset: it ends a wait under way
        // in grab() and makes each later grab() fail.
        if (name == self->m_outputName)
            self->m_outputGone = true;
    }
};

namespace {
const wl_registry_listener registryListener = {WaylandRegionGrabberEvents::global,
                                               WaylandRegionGrabberEvents::globalRemove};
} // namespace

Expected<std::unique_ptr<WaylandRegionGrabber>> WaylandRegionGrabber::open(const QRect& logicalRect)
{
    if (logicalRect.isEmpty())
        return failed(ErrorCode::regionStreamRegionOffScreen, "the region is empty");
    // From here on an early return destroys the grabber, whose destructor cleans up whatever was
    // made by then.
    std::unique_ptr<WaylandRegionGrabber> grabber(new WaylandRegionGrabber);
    grabber->m_display = wl_display_connect(nullptr);
    if (grabber->m_display == nullptr)
        return failed(ErrorCode::regionStreamNoDisplay, "cannot connect to the Wayland compositor");
    grabber->m_registry = wl_display_get_registry(grabber->m_display);
    wl_registry_add_listener(grabber->m_registry, &registryListener, grabber.get());
    // Once this returns, the globals have been announced, so a pointer still null below means that
    // the compositor lacks the interface.
    if (wl_display_roundtrip(grabber->m_display) < 0)
        return failed(ErrorCode::regionStreamNoDisplay, "the Wayland compositor closed the connection");
    if (grabber->m_manager == nullptr || grabber->m_shm == nullptr)
        return failed(ErrorCode::regionStreamNoDisplay, "the compositor offers no screencopy");
    // Where the outputs sit in the layout; one output alone sits at the origin.
    for (Output& output : grabber->m_outputs) {
        // Without the xdg-output manager no position is known and the rectangles stay unset.
        if (grabber->m_xdgOutputs == nullptr)
            break;
        output.xdgOutput = wl_proxy_marshal_constructor(grabber->m_xdgOutputs, Wlr::XdgOutputManager::getXdgOutput,
                                                        &Wlr::xdgOutput, nullptr, output.output);
        wl_proxy_add_listener(
            output.xdgOutput,
            reinterpret_cast<void (**)(void)>(const_cast<Wlr::XdgOutput::Listener*>(&xdgOutputListener)), &output);
    }
    // Brings in the positions and sizes asked for in the loop above.
    if (wl_display_roundtrip(grabber->m_display) < 0)
        return failed(ErrorCode::regionStreamNoDisplay, "the Wayland compositor closed the connection");
    const Output* holder = nullptr;
    for (const Output& output : grabber->m_outputs) {
        // The region's centre decides. Should several outputs contain it, as mirrored ones do, the
        // last is taken. A sole output without a known position is taken unchecked.
        if (output.logical.contains(logicalRect.center()) || (grabber->m_outputs.size() == 1 && !output.xdgOutput))
            holder = &output;
    }
    if (holder == nullptr)
        return failed(ErrorCode::regionStreamRegionOffScreen, "no output holds the region");
    grabber->m_outputName = holder->name;
    // The capture request counts from the output's corner: with the output at (1920, 0), a region
    // at (2000, 50) becomes (80, 50).
    grabber->m_local = logicalRect.translated(-holder->logical.topLeft());
    // A centre on the output is not enough, the whole region must fit. The test is left out when
    // the output's size is unknown.
    if (!holder->logical.size().isEmpty() && !QRect(QPoint(0, 0), holder->logical.size()).contains(grabber->m_local))
        return failed(ErrorCode::regionStreamRegionOffScreen, "the region leaves its output");
    return grabber;
}

// Also runs for a grabber that open() gave up halfway, hence the null checks. The proxies go
// first, as they belong to the connection that is closed last.
WaylandRegionGrabber::~WaylandRegionGrabber()
{
    releaseBuffer();
    for (Output& output : m_outputs) {
        if (output.xdgOutput != nullptr)
            wl_proxy_destroy(output.xdgOutput);
        wl_output_destroy(output.output);
    }
    if (m_xdgOutputs != nullptr)
        wl_proxy_destroy(m_xdgOutputs);
    if (m_manager != nullptr) {
        // The request tells the compositor; wl_proxy_destroy() frees only our side.
        wl_proxy_marshal(m_manager, Wlr::ScreencopyManager::destroy);
        wl_proxy_destroy(m_manager);
    }
    if (m_shm != nullptr)
        wl_shm_destroy(m_shm);
    if (m_registry != nullptr)
        wl_registry_destroy(m_registry);
    if (m_display != nullptr) {
        // Disconnecting does not send what is still queued, such as the destroy requests above.
        wl_display_flush(m_display);
        wl_display_disconnect(m_display);
    }
}

// Handles events until done() holds; false on a timeout or a broken connection. The deadline
// covers the whole wait, however many events arrive in it.
bool WaylandRegionGrabber::dispatchUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerTimeoutMs);
    while (!done()) {
        // Preparing fails while events are queued. They are dispatched first, or poll() could
        // sleep although the awaited event is already here.
        while (wl_display_prepare_read(m_display) != 0) {
            if (wl_display_dispatch_pending(m_display) < 0)
                return false;
        }
        // The events just dispatched may have been the awaited ones. A prepared read has to be
        // ended on every path, by reading or by cancelling.
        if (done()) {
            wl_display_cancel_read(m_display);
            break;
        }
        // EAGAIN means that the socket's buffer is full, not that the connection is broken.
        if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(m_display);
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            wl_display_cancel_read(m_display);
            return false;
        }
        pollfd fd{wl_display_get_fd(m_display), POLLIN, 0};
        const int polled = poll(&fd, 1, int(left.count()));
        if (polled <= 0) {
            wl_display_cancel_read(m_display);
            // A signal cut the wait short: go round again with the time that is left.
            if (polled < 0 && errno == EINTR)
                continue;
            return false;
        }
        if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0)
            return false;
    }
    return true;
}

Expected<void> WaylandRegionGrabber::ensureBuffer(std::uint32_t format, int width, int height, int stride)
{
    // Frames of an unchanged shape share one buffer, so memory is mapped anew only when format,
    // size or stride differ.
    if (m_buffer != nullptr && format == m_bufferFormat && QSize(width, height) == m_bufferSize
        && stride == m_bufferStride)
        return {};
    releaseBuffer();
    // convertRows() reads four bytes a pixel: at a width of 100, a stride below 400 would take it
    // past the end of the row.
    if (width <= 0 || height <= 0 || stride < width * 4)
        return failed(ErrorCode::regionStreamUnsupportedPixelFormat, "the compositor offered an unusable buffer");
    // For 1920x1080 at a stride of 7680 this is 8294400 bytes.
    const std::size_t size = std::size_t(stride) * std::size_t(height);
    const int fd = memfd_create("quillora-screencopy", MFD_CLOEXEC);
    if (fd < 0)
        return failed(ErrorCode::regionStreamGrabFailed, "no shared memory for the frame");
    if (ftruncate(fd, off_t(size)) != 0) {
        close(fd);
        return failed(ErrorCode::regionStreamGrabFailed, "no shared memory for the frame");
    }
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return failed(ErrorCode::regionStreamGrabFailed, "no shared memory for the frame");
    }
    wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, std::int32_t(size));
    m_buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
    // The buffer keeps the pool's memory in use, and our mapping outlives the descriptor, so both
    // handles can go right away.
    wl_shm_pool_destroy(pool);
    close(fd);
    m_memory = memory;
    m_memorySize = size;
    m_bufferFormat = format;
    m_bufferSize = QSize(width, height);
    m_bufferStride = stride;
    return {};
}

// May be called again or with nothing allocated. The old format, size and stride stay behind, but
// ensureBuffer() looks at the null m_buffer first and does not match them.
void WaylandRegionGrabber::releaseBuffer()
{
    if (m_buffer != nullptr)
        wl_buffer_destroy(m_buffer);
    if (m_memory != nullptr)
        munmap(m_memory, m_memorySize);
    m_buffer = nullptr;
    m_memory = nullptr;
    m_memorySize = 0;
}

// Looks for an image of the right size that nobody else holds, then for a slot that is empty or of
// another size, and gives up a held one last.
QImage& WaylandRegionGrabber::reusableImage(QSize size)
{
    for (QImage& image : m_pool) {
        // Detached means that the pool has the only reference, so the pixels may be written over.
        if (!image.isNull() && image.size() == size && image.isDetached())
            return image;
    }
    for (QImage& image : m_pool) {
        if (image.isNull() || image.size() != size) {
            // A caller still holding the slot's former image keeps its pixels through its own
            // reference.
            image = QImage(size, QImage::Format_RGB32);
            return image;
        }
    }
    // Every pooled image is still held: the oldest is replaced by a fresh one.
    std::rotate(m_pool.begin(), m_pool.begin() + 1, m_pool.end());
    // The rotation has moved the first image to the end; replacing it here keeps the pool in order
    // of age.
    m_pool.back() = QImage(size, QImage::Format_RGB32);
    return m_pool.back();
}

Expected<QImage> WaylandRegionGrabber::grab()
{
    const auto output =
        std::find_if(m_outputs.begin(), m_outputs.end(), [this](const Output& o) { return o.name == m_outputName; });
    if (m_outputGone || output == m_outputs.end())
        return failed(ErrorCode::regionStreamGrabFailed, "the output went away");
    using Clock = std::chrono::steady_clock;
    const Clock::time_point asked = Clock::now();
    FrameState state;
    // The null pointer stands in for the new object's id, and the 0 after it leaves the mouse
    // pointer out of the picture.
    wl_proxy* frame = wl_proxy_marshal_constructor(m_manager, Wlr::ScreencopyManager::captureOutputRegion,
                                                   &Wlr::screencopyFrame, nullptr, 0, output->output, m_local.x(),
                                                   m_local.y(), m_local.width(), m_local.height());
    wl_proxy_add_listener(
        frame, reinterpret_cast<void (**)(void)>(const_cast<Wlr::ScreencopyFrame::Listener*>(&frameListener)), &state);
    const auto destroyFrame = [frame] {
        wl_proxy_marshal(frame, Wlr::ScreencopyFrame::destroy);
        wl_proxy_destroy(frame);
    };
    // A refusal or a lost output ends the wait as well, so the buffer's arrival is checked
    // separately.
    if (!dispatchUntil([&] { return state.buffer || state.failed || m_outputGone; }) || !state.buffer) {
        destroyFrame();
        return failed(ErrorCode::regionStreamGrabFailed,
                      m_outputGone ? "the output went away" : "the compositor refused the frame");
    }
    if (state.format != argb8888 && state.format != xrgb8888 && state.format != abgr8888 && state.format != xbgr8888) {
        destroyFrame();
        return failed(ErrorCode::regionStreamUnsupportedPixelFormat, "the compositor offers no 32-bit RGB buffer");
    }
    if (Expected<void> buffer = ensureBuffer(state.format, state.width, state.height, state.stride); !buffer) {
        destroyFrame();
        return buffer.error();
    }
    // Only valid after the buffer event and with a buffer of just that format, size and stride;
    // the compositor treats another as a protocol error.
    wl_proxy_marshal(frame, Wlr::ScreencopyFrame::copy, m_buffer);
    const bool answered = dispatchUntil([&] { return state.ready || state.failed || m_outputGone; });
    // Needed whatever the outcome. The results are in `state` by now and stay readable after the
    // proxy is gone.
    destroyFrame();
    if (!answered || !state.ready)
        return failed(ErrorCode::regionStreamGrabFailed,
                      m_outputGone ? "the output went away" : "the compositor failed the frame");
    const Clock::time_point copied = Clock::now();
    QImage& image = reusableImage(m_bufferSize);
    // QImage reports a failed allocation as a null image.
    if (image.isNull())
        return failed(ErrorCode::regionStreamGrabFailed, "no memory for the frame");
    convertRows(image, static_cast<const uchar*>(m_memory), m_bufferStride, m_bufferFormat,
                (state.flags & Wlr::ScreencopyFrame::yInvert) != 0);
    // Covers both waits and any new buffer made between them. A failed grab leaves the timing of
    // the last good one.
    m_timing.compositor = std::chrono::duration_cast<std::chrono::microseconds>(copied - asked);
    m_timing.conversion = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - copied);
    // The caller's copy shares its pixels with the pool; as long as it is held, the slot is not
    // detached and reusableImage() does not write over it.
    return image;
}

} // namespace quillora
