#pragma once

#include "Capture/NewestFrameSlot.h"
#include "Platform/Portal/StreamFrameCopy.h"
#include "Support/Error.h"
#include "Support/Expected.h"

#include <QRectF>
#include <QSize>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_stream;
struct spa_pod;

namespace quillora {

// Where in a screen-cast stream the region lies.
struct StreamRegion {
    quint32 node = 0;
    // The region in the stream's logical coordinates (its monitor's top-left is 0, 0).
    QRectF logical;
    QSizeF streamLogicalSize;
    // The region's device pixels: every frame has this size.
    QSize pixels;
};

// Reads one PipeWire video stream on PipeWire's own thread and puts the region of every frame,
// at most 20 a second, into the newest-frame slot. Shared-memory buffers only: no GPU is needed.
class PipeWireRegionReader {
public:
    static constexpr std::chrono::milliseconds frameInterval{50};

    // Connects to the remote (a descriptor the portal gave, duplicated here) and the node.
    [[nodiscard]] static Expected<std::unique_ptr<PipeWireRegionReader>>
    open(int remoteFd, const StreamRegion& region, NewestFrameSlot& slot, NewestFrameSlot::Generation generation);
    // Disconnects and waits for PipeWire's thread.
    ~PipeWireRegionReader();
    PipeWireRegionReader(const PipeWireRegionReader&) = delete;
    PipeWireRegionReader& operator=(const PipeWireRegionReader&) = delete;

    bool hasFrame() const { return m_frames.load() > 0; }
    // Why the stream ended by itself (an error, the desktop stopped sharing, a format we cannot read).
    std::optional<Error> failure() const;

private:
    PipeWireRegionReader(const StreamRegion& region, NewestFrameSlot& slot, NewestFrameSlot::Generation generation);

    static void onParamChanged(void* data, uint32_t id, const ::spa_pod* param);
    static void onStateChanged(void* data, int oldState, int state, const char* error);
    static void onProcess(void* data);
    void fail(Error error);

    StreamRegion m_region;
    NewestFrameSlot& m_slot;
    NewestFrameSlot::Generation m_generation;
    pw_thread_loop* m_loop = nullptr;
    pw_context* m_context = nullptr;
    pw_core* m_core = nullptr;
    pw_stream* m_stream = nullptr;
    struct Hook;
    std::unique_ptr<Hook> m_hook;
    // Set on PipeWire's thread once the format is agreed.
    std::optional<StreamPixelOrder> m_order;
    QSize m_frameSize;
    std::chrono::steady_clock::time_point m_lastFrame{};
    std::atomic<int> m_frames{0};
    mutable std::mutex m_lock;
    std::optional<Error> m_failure;
};

} // namespace quillora
