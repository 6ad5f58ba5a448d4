#include "Platform/KWin/KWinRegionFrameStream.h"

#include "Platform/DisplaySource.h"
#include "Platform/KWin/KWinScreenShot.h"

namespace quillora {

namespace {

// Each frame waits at most this long for KWin; a stream that cannot keep up is better ended.
constexpr int frameTimeoutMs = 3000;

// The region in KWin's global logical pixels, from the screen holding its centre.
std::optional<QRect> logicalRegion(const std::vector<DisplayInfo>& displays, const QRect& native)
{
    for (const DisplayInfo& display : displays) {
        if (!display.deviceFrame.contains(native.center()))
            continue;
        const double s = display.scaleFactor > 0 ? display.scaleFactor : 1.0;
        const QPointF topLeft =
            QPointF(display.qtFrame().topLeft()) + QPointF(native.topLeft() - display.deviceFrame.topLeft()) / s;
        return QRectF(topLeft, QSizeF(native.size()) / s).toAlignedRect();
    }
    return std::nullopt;
}

} // namespace

KWinRegionFrameStream::KWinRegionFrameStream(const DisplaySource& displays, std::unique_ptr<RegionFrameStream> session,
                                             QDBusConnection bus)
    : m_displays(displays)
    , m_session(std::move(session))
    , m_bus(std::move(bus))
{
}

KWinRegionFrameStream::~KWinRegionFrameStream()
{
    stop();
}

void KWinRegionFrameStream::prepare(std::function<void(Expected<void>)> ready)
{
    if (m_session)
        m_session->prepare(std::move(ready));
    else
        ready({});
}

Expected<void> KWinRegionFrameStream::start(const QRect& rootPixels)
{
    PacedRegionStream::stop();
    const std::optional<QRect> logical = logicalRegion(m_displays.displays(), rootPixels);
    if (!logical || rootPixels.isEmpty())
        return Error(ErrorCode::regionStreamRegionOffScreen, QStringLiteral("no screen holds the region"));
    launch([logical = *logical, size = rootPixels.size(), bus = m_bus,
            shot = std::shared_ptr<KWinScreenShot>()]() mutable -> Expected<QImage> {
        // Made on the stream's thread, so its calls never wait for the main thread.
        if (!shot)
            shot = std::make_shared<KWinScreenShot>(bus);
        Expected<QImage> picture = shot->area(logical, frameTimeoutMs);
        if (!picture)
            return picture.error();
        QImage frame = picture->convertToFormat(QImage::Format_RGB32);
        if (frame.size() != size)
            frame = frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return frame;
    });
    return {};
}

void KWinRegionFrameStream::stop()
{
    PacedRegionStream::stop();
    if (m_session)
        m_session->stop();
}

} // namespace quillora
