/*
 * Turns a PipeWire video stream into cropped images for the newest-frame slot. open() builds loop,
 * context, core and stream in that order, and from then on the callbacks run on the loop's thread:
 * the agreed format fixes pixel order and size, and each later buffer is cropped and copied by
 * them. Errors met after open() are kept for failure(), which other threads may call. The
 * destructor takes the chain down under rules of its own about locking and order.
 */
#include "Platform/Portal/PipeWireRegionReader.h"

#include "Support/Error.h"

// The C headers build their parameters with compound literals, which C++ knows as an extension.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#pragma GCC diagnostic pop

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace quillora {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// PipeWire keeps pointers to both members while the stream is listened to, so they live on the
// heap as long as the reader.
struct PipeWireRegionReader::Hook {
    spa_hook listener{};
    pw_stream_events events{};
};

namespace {

// Knows the same eight formats that formatOffer() lists; a format added to one needs the other, or
// an agreed stream ends as unsupported.
std::optional<StreamPixelOrder> orderOf(spa_video_format format)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx: return StreamPixelOrder::bgrx;
    case SPA_VIDEO_FORMAT_BGRA: return StreamPixelOrder::bgra;
    case SPA_VIDEO_FORMAT_RGBx: return StreamPixelOrder::rgbx;
    case SPA_VIDEO_FORMAT_RGBA: return StreamPixelOrder::rgba;
    case SPA_VIDEO_FORMAT_xRGB: return StreamPixelOrder::xrgb;
    case SPA_VIDEO_FORMAT_ARGB: return StreamPixelOrder::argb;
    case SPA_VIDEO_FORMAT_xBGR: return StreamPixelOrder::xbgr;
    case SPA_VIDEO_FORMAT_ABGR: return StreamPixelOrder::abgr;
    default: break;
    }
    return std::nullopt;
}

// The returned pod lies in the builder's buffer, so that buffer has to outlive its use.
const spa_pod* formatOffer(spa_pod_builder& builder)
{
    spa_rectangle defaultSize{1920, 1080};
    spa_rectangle minimumSize{1, 1};
    spa_rectangle maximumSize{16384, 16384};
    // 20 frames a second matches frameInterval (1000 / 50 ms); the minimum of 0 also admits
    // streams of variable rate.
    spa_fraction defaultRate{20, 1};
    spa_fraction minimumRate{0, 1};
    spa_fraction maximumRate{1000, 1};
    // The first value of an enum choice is its default, so BGRx stands twice and the count is 9
    // for eight formats.
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(9, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                               SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_xRGB,
                               SPA_VIDEO_FORMAT_ARGB, SPA_VIDEO_FORMAT_xBGR, SPA_VIDEO_FORMAT_ABGR),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minimumSize, &maximumSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minimumRate, &maximumRate)));
}

} // namespace

// The slot is held by reference and must outlive the reader; the generation goes along with every
// image offered to it.
PipeWireRegionReader::PipeWireRegionReader(const StreamRegion& region, NewestFrameSlot& slot,
                                           NewestFrameSlot::Generation generation)
    : m_region(region)
    , m_slot(slot)
    , m_generation(generation)
    , m_hook(std::make_unique<Hook>())
{
}

// Each early return destroys the half-built reader, whose destructor checks which parts exist.
// Success only means that connecting has begun: format and frames come later on PipeWire's thread,
// and so do errors, through failure().
Expected<std::unique_ptr<PipeWireRegionReader>> PipeWireRegionReader::open(int remoteFd, const StreamRegion& region,
                                                                           NewestFrameSlot& slot,
                                                                           NewestFrameSlot::Generation generation)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });
    std::unique_ptr<PipeWireRegionReader> reader(new PipeWireRegionReader(region, slot, generation));
    const auto failed = [](const char* what) {
        return Error(ErrorCode::regionStreamStreamFailed, QString::fromLatin1(what));
    };
    reader->m_loop = pw_thread_loop_new("quillora-cast", nullptr);
    if (reader->m_loop == nullptr)
        return failed("no PipeWire loop");
    reader->m_context = pw_context_new(pw_thread_loop_get_loop(reader->m_loop), nullptr, 0);
    if (reader->m_context == nullptr)
        return failed("no PipeWire context");
    if (pw_thread_loop_start(reader->m_loop) < 0)
        return failed("the PipeWire thread did not start");

    // The thread is running now, so the core and stream are set up under the loop's lock, which
    // also keeps callbacks out until everything is in place.
    pw_thread_loop_lock(reader->m_loop);
    // PipeWire owns the descriptor it is given; the portal's stays ours.
    const int fd = ::fcntl(remoteFd, F_DUPFD_CLOEXEC, 3);
    // A failed duplication leaves the core null too, so both failures take the branch below.
    reader->m_core = fd < 0 ? nullptr : pw_context_connect_fd(reader->m_context, fd, nullptr, 0);
    if (reader->m_core == nullptr) {
        if (fd >= 0)
            ::close(fd);
        // The lock has to be given up before returning: the destructor joins the thread, which
        // could not finish while this one still held it.
        pw_thread_loop_unlock(reader->m_loop);
        return failed("no connection to the PipeWire remote");
    }
    reader->m_stream = pw_stream_new(reader->m_core, "Quillora scrolling capture",
                                     pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                       PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (reader->m_stream == nullptr) {
        pw_thread_loop_unlock(reader->m_loop);
        return failed("no PipeWire stream");
    }
    Hook& hook = *reader->m_hook;
    hook.events.version = PW_VERSION_STREAM_EVENTS;
    // The header declares the handler with plain ints, so this lambda converts PipeWire's enum.
    hook.events.state_changed = [](void* data, pw_stream_state old, pw_stream_state state, const char* error) {
        onStateChanged(data, int(old), int(state), error);
    };
    hook.events.param_changed = &PipeWireRegionReader::onParamChanged;
    hook.events.process = &PipeWireRegionReader::onProcess;
    // The raw pointer handed to the callbacks stays valid when the unique_ptr is moved to the
    // caller, as the reader itself does not move.
    pw_stream_add_listener(reader->m_stream, &hook.listener, &hook.events, reader.get());

    std::uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod* params[] = {formatOffer(builder)};
    // MAP_BUFFERS gives onProcess() a readable pointer in each plane. Without the RT_PROCESS flag
    // the process callback runs on the loop's thread like the others, which is why m_order,
    // m_frameSize and m_lastFrame need no lock.
    const int connected = pw_stream_connect(
        reader->m_stream, PW_DIRECTION_INPUT, region.node,
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    pw_thread_loop_unlock(reader->m_loop);
    if (connected < 0)
        return failed("the PipeWire stream did not connect");
    return reader;
}

PipeWireRegionReader::~PipeWireRegionReader()
{
    if (m_loop != nullptr) {
        pw_thread_loop_lock(m_loop);
        if (m_stream != nullptr) {
            // The listener goes first: otherwise the disconnect below would reach onStateChanged()
            // and be recorded as the desktop ending the share.
            spa_hook_remove(&m_hook->listener);
            pw_stream_disconnect(m_stream);
            pw_stream_destroy(m_stream);
        }
        if (m_core != nullptr)
            pw_core_disconnect(m_core);
        pw_thread_loop_unlock(m_loop);
        // Stopping joins the thread, so it comes after the unlock; the context uses the loop and
        // is therefore destroyed between stopping and destroying it.
        pw_thread_loop_stop(m_loop);
    }
    if (m_context != nullptr)
        pw_context_destroy(m_context);
    if (m_loop != nullptr)
        pw_thread_loop_destroy(m_loop);
}

std::optional<Error> PipeWireRegionReader::failure() const
{
    const std::lock_guard guard(m_lock);
    return m_failure;
}

void PipeWireRegionReader::fail(Error error)
{
    const std::lock_guard guard(m_lock);
    // The first failure wins, so a disconnect that follows an error does not cover up its cause.
    if (!m_failure)
        m_failure = std::move(error);
}

void PipeWireRegionReader::onStateChanged(void* data, int, int state, const char* error)
{
    auto* self = static_cast<PipeWireRegionReader*>(data);
    // Being unconnected counts as an end only once a frame has been accepted; before that it is
    // not recorded as a failure.
    if (state == PW_STREAM_STATE_ERROR)
        self->fail(Error(ErrorCode::regionStreamStreamFailed,
                         QStringLiteral("the screen-cast stream failed: %1")
                             .arg(QString::fromUtf8(error != nullptr ? error : "unknown"))));
    else if (state == PW_STREAM_STATE_UNCONNECTED && self->m_frames.load() > 0)
        self->fail(Error(ErrorCode::regionStreamStreamFailed, QStringLiteral("the desktop stopped sharing")));
}

void PipeWireRegionReader::onParamChanged(void* data, uint32_t id, const spa_pod* param)
{
    auto* self = static_cast<PipeWireRegionReader*>(data);
    // A null parameter means the format was withdrawn; the last known order and size then stay as
    // they are.
    if (param == nullptr || id != SPA_PARAM_Format)
        return;
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0)
        return;
    // Stored even when empty, which makes onProcess() skip frames in a format it cannot read.
    self->m_order = orderOf(info.format);
    self->m_frameSize = QSize(int(info.size.width), int(info.size.height));
    if (!self->m_order) {
        self->fail(Error(ErrorCode::regionStreamUnsupportedPixelFormat,
                         QStringLiteral("video format %1").arg(int(info.format))));
        return;
    }
    std::uint8_t buffer[256];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    // The data types form a bit mask: plain memory and memory file descriptors, both of which the
    // CPU copy can read once mapped.
    const spa_pod* params[] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))))};
    pw_stream_update_params(self->m_stream, params, 1);
}

// Every buffer dequeued here is queued again exactly once, the newest at the end even when its
// frame is skipped; a path that kept one would starve the stream.
void PipeWireRegionReader::onProcess(void* data)
{
    auto* self = static_cast<PipeWireRegionReader*>(data);
    // Only the newest buffer matters: older queued ones go back at once.
    pw_buffer* newest = nullptr;
    while (pw_buffer* next = pw_stream_dequeue_buffer(self->m_stream)) {
        if (newest != nullptr)
            pw_stream_queue_buffer(self->m_stream, newest);
        newest = next;
    }
    if (newest == nullptr)
        return;
    const auto now = std::chrono::steady_clock::now();
    const spa_data& plane = newest->buffer->datas[0];
    // With a 50 ms interval, a frame 30 ms after the last copied one is dropped and one 60 ms
    // after it is taken.
    if (self->m_order && now - self->m_lastFrame >= frameInterval && plane.data != nullptr && plane.chunk != nullptr
        && plane.chunk->size > 0 && (plane.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) == 0) {
        const QSize frame = self->m_frameSize;
        // Without a stride the rows are taken as packed, 4 bytes a pixel: 7680 bytes for a width
        // of 1920.
        const int stride = plane.chunk->stride > 0 ? plane.chunk->stride : 4 * frame.width();
        // Offset and size come from the producer and are clamped to the mapped area: with maxsize
        // 1000, offset 200 and size 900, 800 bytes remain; an offset of 1200 leaves 0.
        const std::uint32_t offset = std::min(plane.chunk->offset, plane.maxsize);
        const std::size_t bytes = std::min<std::size_t>(plane.chunk->size, plane.maxsize - offset);
        // Worked out for each frame, because a new format can change the frame size in mid-stream.
        const QRect crop =
            streamCrop(self->m_region.logical, self->m_region.streamLogicalSize, frame, self->m_region.pixels);
        if (std::optional<QImage> image = copyStreamFrame(static_cast<const std::uint8_t*>(plane.data) + offset, bytes,
                                                          frame, stride, *self->m_order, crop)) {
            self->m_lastFrame = now;
            // Only images the slot accepts are counted, so hasFrame() stays false while it turns
            // them away; the interval starts anew either way.
            if (self->m_slot.offer(std::move(*image), self->m_generation))
                ++self->m_frames;
        }
    }
    pw_stream_queue_buffer(self->m_stream, newest);
}

#pragma GCC diagnostic pop

} // namespace quillora
