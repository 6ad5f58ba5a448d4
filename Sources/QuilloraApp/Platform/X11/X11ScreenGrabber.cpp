/*
 * Reads a rectangle of the root window into an RGB32 image, without a copy where the server offers
 * MIT-SHM. grab() takes a segment of the right size from the pool or makes one, has the server
 * write into it, and wraps it in an image whose cleanup function hands the segment back; if that
 * path fails, it falls back to a plain request and a copy. The pool is shared by the grabber and
 * each shared-memory image still out, so such images may outlive the grabber. The cursor is
 * painted on last, since the server's picture of the root lacks it.
 */
#include "Platform/X11/X11ScreenGrabber.h"

#include "Platform/X11/X11Connection.h"
#include "Rendering/ParallelFor.h"

#include <QPainter>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace quillora {

namespace {

// A plain handle without a destructor: the free list, a lease or a local variable owns it at a
// time, and copying it does not copy the memory. A null data means that there is no segment yet.
struct Segment {
    int shmId = -1;
    std::uint32_t xId = 0;
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

xcb_window_t rootOf(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// A 24-bit root leaves the fourth byte of each pixel 0, where Format_RGB32 promises 0xFF: set
// it, so that nothing later reads the screen as transparent. Spread over the rendering threads:
// a 5K screen is 15 million pixels.
void setOpaque(std::uint8_t* data, std::size_t pixels)
{
    // 1920 by 1080 is 2,073,600 pixels and rounds up to 8 chunks; the last one stops at the pixel
    // count, not at 8 * 262,144 = 2,097,152.
    constexpr std::size_t chunk = std::size_t(1) << 18;
    auto* p = reinterpret_cast<std::uint32_t*>(data);
    parallelFor(int((pixels + chunk - 1) / chunk), 1, [p, pixels](int begin, int end) {
        const std::size_t last = std::min(pixels, std::size_t(end) * chunk);
        for (std::size_t i = std::size_t(begin) * chunk; i < last; ++i)
            p[i] |= 0xff000000u;
    });
}

} // namespace

// The mutex guards the free list, since an image may be let go on a different thread from the one
// that grabs. The grabber's destructor clears alive, after which destroy() sends nothing on the
// connection and only unmaps.
struct X11ScreenGrabber::Pool {
    xcb_connection_t* connection = nullptr;
    bool alive = true;
    std::mutex mutex;
    std::vector<Segment> free;
    std::atomic<int> created{0};

    void destroy(const Segment& s) const
    {
        if (alive && connection != nullptr) {
            xcb_shm_detach(connection, s.xId);
            xcb_flush(connection);
        }
        shmdt(s.data);
    }
    // Segments handed back after the grabber is gone end up here, when the last lease lets go of
    // the pool; alive is false by then, so they are only unmapped.
    ~Pool()
    {
        for (const Segment& s : free) {
            destroy(s);
        }
    }
};

namespace {

struct Lease {
    std::shared_ptr<X11ScreenGrabber::Pool> pool;
    Segment segment;
};

// Spares kept: one for each lease of a size that was out at once (at most three: a card's
// settle holds the covered picture and the last look while it takes the next), and eight in all,
// smallest out first, so that the screen-sized segment and the card's rectangles of several
// captures (their sizes follow each capture's shape) all survive one another.
constexpr std::size_t maximumSpares = 8;
constexpr std::ptrdiff_t maximumSparesOfASize = 3;

// Cleanup function of the images from grabShared(), run when the last copy sharing the pixels
// goes. The segment joins the spares unless three of its size are there already; a ninth spare
// pushes out the smallest, which can be the one just returned.
void returnSegment(void* info)
{
    auto* lease = static_cast<Lease*>(info);
    std::vector<Segment> surplus;
    {
        std::lock_guard lock(lease->pool->mutex);
        std::vector<Segment>& free = lease->pool->free;
        const std::ptrdiff_t sameSize =
            std::count_if(free.begin(), free.end(), [&](const Segment& s) { return s.size == lease->segment.size; });
        if (sameSize >= maximumSparesOfASize) {
            surplus.push_back(lease->segment);
        } else {
            free.push_back(lease->segment);
            // Small segments go first: a screen-sized one costs tens of megabytes of page faults
            // to make again.
            std::sort(free.begin(), free.end(), [](const Segment& a, const Segment& b) { return a.size > b.size; });
            while (free.size() > maximumSpares) {
                surplus.push_back(free.back());
                free.pop_back();
            }
        }
    }
    for (const Segment& s : surplus) {
        lease->pool->destroy(s);
    }
    // Comes last and outside the lock: it may drop the last reference to the pool, and the mutex
    // with it.
    delete lease;
}

bool serverHasShm(xcb_connection_t* c)
{
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
    return ext != nullptr && ext->present;
}

} // namespace

X11ScreenGrabber::X11ScreenGrabber(xcb_connection_t* connection)
    : m_connection(connection != nullptr ? connection : X11Connection::application())
    , m_pool(std::make_shared<Pool>())
{
    m_pool->connection = m_connection;
}

X11ScreenGrabber::~X11ScreenGrabber()
{
    std::lock_guard lock(m_pool->mutex);
    for (const Segment& s : m_pool->free) {
        m_pool->destroy(s);
    }
    // Emptied so that ~Pool() does not destroy the same segments again.
    m_pool->free.clear();
    // Images still out detach nothing on a connection that may be gone.
    m_pool->alive = false;
}

int X11ScreenGrabber::segmentsCreated() const
{
    return m_pool->created;
}

bool X11ScreenGrabber::usesSharedMemory() const
{
    return m_connection != nullptr && serverHasShm(m_connection);
}

void X11ScreenGrabber::prepare(const QRect& nativeRect)
{
    // The image is dropped at the end of the statement, which sends a shared segment through
    // returnSegment() into the pool.
    static_cast<void>(grab(nativeRect, false));
}

std::optional<QImage> X11ScreenGrabber::grab(const QRect& nativeRect, bool showsCursor)
{
    if (m_connection == nullptr || nativeRect.isEmpty()) {
        return std::nullopt;
    }
    // A shared grab can fail although the extension is present, for instance when no segment can
    // be made; the plain request is then tried as well.
    std::optional<QImage> image = usesSharedMemory() ? grabShared(nativeRect) : std::nullopt;
    if (!image) {
        image = grabWithGetImage(nativeRect);
    }
    if (image && showsCursor) {
        drawCursor(*image, nativeRect);
    }
    return image;
}

std::optional<QImage> X11ScreenGrabber::grabShared(const QRect& r)
{
    const std::size_t bytes = static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(r.height()) * 4;
    Segment segment;
    {
        std::lock_guard lock(m_pool->mutex);
        for (auto it = m_pool->free.begin(); it != m_pool->free.end(); ++it) {
            // The match is on bytes alone: a segment from a 200 by 100 grab (80,000 bytes) also
            // serves one of 100 by 200.
            if (it->size == bytes) {
                segment = *it;
                m_pool->free.erase(it);
                break;
            }
        }
    }
    if (segment.data == nullptr) {
        segment.shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment.shmId < 0) {
            return std::nullopt;
        }
        void* address = shmat(segment.shmId, nullptr, 0);
        // Marked for removal at once: the segment goes when the last attachment does.
        shmctl(segment.shmId, IPC_RMID, nullptr);
        if (address == reinterpret_cast<void*>(-1)) {
            return std::nullopt;
        }
        segment.data = static_cast<std::uint8_t*>(address);
        segment.size = bytes;
        ++m_pool->created;
        segment.xId = xcb_generate_id(m_connection);
        xcb_void_cookie_t attach =
            xcb_shm_attach_checked(m_connection, segment.xId, static_cast<std::uint32_t>(segment.shmId), 0);
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, attach)) {
            std::free(error);
            shmdt(segment.data);
            return std::nullopt;
        }
    }
    xcb_generic_error_t* error = nullptr;
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
        m_connection,
        xcb_shm_get_image(m_connection, rootOf(m_connection), static_cast<std::int16_t>(r.x()),
                          static_cast<std::int16_t>(r.y()), static_cast<std::uint16_t>(r.width()),
                          static_cast<std::uint16_t>(r.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.xId, 0),
        &error);
    // The server refuses a rectangle that reaches off the root window, among other things. No
    // image owns the segment yet, so each failure from here on must destroy it.
    if (reply == nullptr) {
        std::free(error);
        m_pool->destroy(segment);
        return std::nullopt;
    }
    const bool ok = reply->depth == 24 || reply->depth == 32;
    std::free(reply);
    if (!ok) {
        m_pool->destroy(segment);
        return std::nullopt;
    }
    setOpaque(segment.data, static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(r.height()));
    // From here the lease owns the segment and keeps the pool alive; the image points straight at
    // the shared memory.
    auto* lease = new Lease{m_pool, segment};
    return QImage(segment.data, r.width(), r.height(), r.width() * 4, QImage::Format_RGB32, returnSegment, lease);
}

std::optional<QImage> X11ScreenGrabber::grabWithGetImage(const QRect& r)
{
    if (m_connection == nullptr || r.isEmpty()) {
        return std::nullopt;
    }
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, rootOf(m_connection), static_cast<std::int16_t>(r.x()),
                      static_cast<std::int16_t>(r.y()), static_cast<std::uint16_t>(r.width()),
                      static_cast<std::uint16_t>(r.height()), ~0u),
        &error);
    if (reply == nullptr) {
        std::free(error);
        return std::nullopt;
    }
    const int length = xcb_get_image_data_length(reply);
    const std::size_t expected = static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(r.height()) * 4;
    std::optional<QImage> result;
    // Both the reply and an RGB32 image have rows of width * 4 bytes with no padding, so one copy
    // moves the whole picture.
    if ((reply->depth == 24 || reply->depth == 32) && static_cast<std::size_t>(length) >= expected) {
        QImage image(r.width(), r.height(), QImage::Format_RGB32);
        std::memcpy(image.bits(), xcb_get_image_data(reply), expected);
        setOpaque(image.bits(), expected / 4);
        result = std::move(image);
    }
    std::free(reply);
    return result;
}

void X11ScreenGrabber::drawCursor(QImage& image, const QRect& nativeRect)
{
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (ext == nullptr || !ext->present) {
        return;
    }
    // XFixes answers cursor requests only after the version handshake.
    std::free(xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 4, 0), nullptr));
    xcb_xfixes_get_cursor_image_reply_t* reply =
        xcb_xfixes_get_cursor_image_reply(m_connection, xcb_xfixes_get_cursor_image(m_connection), nullptr);
    if (reply == nullptr) {
        return;
    }
    const int w = reply->width;
    const int h = reply->height;
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply);
    if (w > 0 && h > 0 && w <= 512 && h <= 512) {
        QImage cursor(w, h, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < h; ++y) {
            std::memcpy(cursor.scanLine(y), pixels + static_cast<std::ptrdiff_t>(y) * w,
                        static_cast<std::size_t>(w) * 4);
        }
        QPainter painter(&image);
        // The reply gives the hotspot's place in root pixels. With the pointer at (700, 500), a
        // hotspot of (4, 2) and a grab from (600, 400), the cursor's corner lands at (96, 98);
        // what falls outside the image is clipped.
        painter.drawImage(QPoint(reply->x - reply->xhot - nativeRect.x(), reply->y - reply->yhot - nativeRect.y()),
                          cursor);
    }
    std::free(reply);
}

} // namespace quillora
