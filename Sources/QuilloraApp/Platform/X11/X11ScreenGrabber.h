#pragma once

#include "Platform/ScreenGrabber.h"

#include <memory>

struct xcb_connection_t;

namespace quillora {

// Grabs through MIT-SHM into shared segments that the returned images keep and hand back to a
// pool when they are freed, so a repeated grab neither copies nor faults in fresh pages; plain
// GetImage where the server has no SHM. The pointer comes from XFixes.
class X11ScreenGrabber final : public ScreenGrabber {
public:
    // Qt's connection when none is given; the connection must outlive the grabber.
    explicit X11ScreenGrabber(xcb_connection_t* connection = nullptr);
    ~X11ScreenGrabber() override;

    std::optional<QImage> grab(const QRect& nativeRect, bool showsCursor) override;
    // One grab, let go at once: its segment stays in the pool for the first real one.
    void prepare(const QRect& nativeRect) override;

    bool usesSharedMemory() const;
    // Shared segments made so far: a repeated grab of a size seen before makes none.
    int segmentsCreated() const;
    // The reference path: one plain GetImage.
    std::optional<QImage> grabWithGetImage(const QRect& nativeRect);

    struct Pool;

private:
    std::optional<QImage> grabShared(const QRect& nativeRect);
    void drawCursor(QImage& image, const QRect& nativeRect);

    xcb_connection_t* m_connection;
    std::shared_ptr<Pool> m_pool;
};

} // namespace quillora
