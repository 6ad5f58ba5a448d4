#pragma once

#include "Support/Error.h"
#include "Support/Expected.h"

#include <QImage>
#include <QRect>

#include <functional>

#include <memory>
#include <optional>

namespace quillora {

// Frames of one screen rectangle, grabbed on a thread of the stream's own at up to 20 a second
// while a scrolling capture runs; only the newest frame is kept. Used from the main thread.
class RegionFrameStream {
public:
    static constexpr int framesPerSecond = 20;

    virtual ~RegionFrameStream() = default;

    // Asks for what the session needs before a stream can start (the desktop's consent to share
    // the screen, and to scroll on a portal), then calls ready once on this thread; a stream
    // that needs nothing calls it at once. stop() ends a preparation still under way, which then
    // answers with an error.
    virtual void prepare(std::function<void(Expected<void>)> ready) { ready({}); }

    // Starts streaming rootPixels, a rectangle of the desktop in device pixels; a running
    // stream is stopped first. Frames arrive as opaque Format_RGB32 images of that size.
    [[nodiscard]] virtual Expected<void> start(const QRect& rootPixels) = 0;
    // Stops and waits for the thread; a frame grabbed meanwhile is never handed out. Harmless
    // when not running.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Why a started stream ended by itself (a grab the server refused, for instance after the
    // screen changed size); none while it runs and after stop().
    virtual std::optional<Error> failure() const = 0;

    // The newest frame not yet taken, leaving none behind.
    virtual std::optional<QImage> takeFrame() = 0;
    void drain() { (void)takeFrame(); }
};

} // namespace quillora
