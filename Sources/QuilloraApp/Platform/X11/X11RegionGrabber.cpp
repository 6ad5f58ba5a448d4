/*
 * Copies one fixed rectangle of the root window into opaque RGB32 images, again and again. open()
 * connects, finds the screen, rejects a rectangle or pixel format it cannot serve, and then tries
 * to share a memory segment with the server. After that each grab() has the server write into the
 * segment, or carry the pixels in its reply when no segment is attached, and copies them into an
 * image from a small pool. The connection, rectangle and segment stay the same until the
 * destructor.
 */
#include "Platform/X11/X11RegionGrabber.h"

#include "Support/Error.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quillora {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* raw)
{
    return Reply<T>(raw, &std::free);
}

// Writes a 32-bit ZPixmap into an RGB32 image with the padding byte set, so the image is opaque
// whatever the server left there.
void copyOpaque(QImage& image, const std::uint8_t* data)
{
    const int width = image.width();
    // At 32 bits a pixel, the source rows follow one another without padding, so row y starts at y
    // * width * 4: row 2 of a 100-pixel-wide grab is at byte 800. The target goes through
    // scanLine(), which keeps to the image's own stride.
    const std::size_t rowBytes = std::size_t(width) * 4;
    for (int y = 0; y < image.height(); ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(data + rowBytes * std::size_t(y));
        auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            target[x] = source[x] | 0xff000000u;
    }
}

} // namespace

Expected<std::unique_ptr<X11RegionGrabber>> X11RegionGrabber::open(const QRect& rootPixels)
{
    // From here each error return destroys the half-built grabber, whose destructor disconnects;
    // xcb_connect returns an object that must be disconnected even when it failed.
    std::unique_ptr<X11RegionGrabber> grabber(new X11RegionGrabber);
    int screenNumber = 0;
    grabber->m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(grabber->m_connection))
        return Error(ErrorCode::regionStreamNoDisplay, QStringLiteral("cannot connect to the X server"));
    const xcb_setup_t* setup = xcb_get_setup(grabber->m_connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // xcb_connect reports the screen named by the display string: for ":0.1" it is 1, so the
    // iterator takes one step. Running out of screens leaves rem at 0.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return Error(ErrorCode::regionStreamNoDisplay, QStringLiteral("no such X screen"));
    const xcb_screen_t* screen = screens.data;
    grabber->m_root = screen->root;
    const QRect root(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    if (rootPixels.isEmpty() || !root.contains(rootPixels))
        return Error(ErrorCode::regionStreamRegionOffScreen, QStringLiteral("the region is not on the screen"));
    grabber->m_rect = rootPixels;

    bool thirtyTwoBits = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
        if (formats.data->depth == screen->root_depth)
            thirtyTwoBits = formats.data->bits_per_pixel == 32;
    }
    if (!thirtyTwoBits || screen->root_depth < 24)
        return Error(ErrorCode::regionStreamUnsupportedPixelFormat, QStringLiteral("the screen is not 24-bit colour"));
    // Without MIT-SHM every frame goes through the plain request instead.
    (void)grabber->attachSharedMemory();
    return grabber;
}

Expected<void> X11RegionGrabber::attachSharedMemory()
{
    const Reply<xcb_shm_query_version_reply_t> version =
        reply(xcb_shm_query_version_reply(m_connection, xcb_shm_query_version(m_connection), nullptr));
    if (!version)
        return Error(ErrorCode::regionStreamGrabFailed, QStringLiteral("no MIT-SHM"));
    const std::size_t size = std::size_t(m_rect.width()) * std::size_t(m_rect.height()) * 4;
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return Error(ErrorCode::regionStreamGrabFailed, QStringLiteral("no shared memory segment"));
    void* address = shmat(id, nullptr, 0);
    m_segment = xcb_generate_id(m_connection);
    // The check waits for the server's answer, so both sides have tried to attach before the
    // segment is marked for removal.
    xcb_generic_error_t* error =
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, m_segment, std::uint32_t(id), 0));
    // Marked for removal at once: the segment goes away with the last attachment, even if this
    // process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1) || error != nullptr) {
        std::free(error);
        if (address != reinterpret_cast<void*>(-1))
            shmdt(address);
        return Error(ErrorCode::regionStreamGrabFailed, QStringLiteral("the server cannot attach the segment"));
    }
    // Set only once both sides are attached: grab() and the destructor take a non-null address to
    // mean that the segment is usable.
    m_shmAddress = address;
    return {};
}

X11RegionGrabber::~X11RegionGrabber()
{
    if (m_shmAddress != nullptr) {
        xcb_shm_detach(m_connection, m_segment);
        xcb_flush(m_connection);
        shmdt(m_shmAddress);
    }
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

// An image is free for reuse when the pool holds its only reference, so a frame still in a
// caller's hands is not overwritten. Empty slots are filled next, and a slot left null by a failed
// allocation is tried again this way.
QImage& X11RegionGrabber::reusableImage()
{
    for (QImage& image : m_pool) {
        if (!image.isNull() && image.isDetached())
            return image;
    }
    for (QImage& image : m_pool) {
        if (image.isNull()) {
            image = QImage(m_rect.size(), QImage::Format_RGB32);
            return image;
        }
    }
    // Every pooled image is still held: the oldest is replaced by a fresh one.
    std::rotate(m_pool.begin(), m_pool.begin() + 1, m_pool.end());
    // With A, B, C and D all held, the rotation gives B, C, D, A and the new image takes A's slot;
    // holders of A keep their pixels.
    m_pool.back() = QImage(m_rect.size(), QImage::Format_RGB32);
    return m_pool.back();
}

Expected<QImage> X11RegionGrabber::grab()
{
    const auto x = std::int16_t(m_rect.x());
    const auto y = std::int16_t(m_rect.y());
    const auto width = std::uint16_t(m_rect.width());
    const auto height = std::uint16_t(m_rect.height());
    xcb_generic_error_t* error = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    Reply<xcb_shm_get_image_reply_t> shmReply(nullptr, &std::free);
    Reply<xcb_get_image_reply_t> plainReply(nullptr, &std::free);
    if (m_shmAddress != nullptr) {
        shmReply = reply(xcb_shm_get_image_reply(
            m_connection,
            xcb_shm_get_image(m_connection, m_root, x, y, width, height, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0),
            &error));
        data = static_cast<const std::uint8_t*>(m_shmAddress);
        // The reply comes after the server has filled the segment. Without one the segment may
        // hold an old frame, and length 0 makes the check below refuse it.
        length = shmReply ? shmReply->size : 0;
    } else {
        plainReply = reply(xcb_get_image_reply(
            m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, x, y, width, height, ~0u),
            &error));
        if (plainReply) {
            data = xcb_get_image_data(plainReply.get());
            length = std::size_t(xcb_get_image_data_length(plainReply.get()));
        }
    }
    std::free(error);
    if (data == nullptr || length < std::size_t(width) * height * 4 || xcb_connection_has_error(m_connection))
        return Error(ErrorCode::regionStreamGrabFailed, QStringLiteral("the server refused the grab"));
    QImage& image = reusableImage();
    if (image.isNull())
        return Error(ErrorCode::regionStreamGrabFailed, QStringLiteral("no memory for the frame"));
    copyOpaque(image, data);
    return image;
}

} // namespace quillora
