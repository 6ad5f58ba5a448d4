/*
 * Delivers the newest picture of one screen region from a portal screen cast. prepare() starts the
 * shared session, start() finds the stream whose monitor holds the region and opens a reader on
 * it, and the reader fills m_slot, from which frames are taken. start() needs a session that is
 * already started, and stop() closes that session, so a new prepare() must come before the next
 * start().
 */
#include "Platform/Portal/PortalRegionFrameStream.h"

#include "Platform/Portal/PortalScreenCastSession.h"
#include "Platform/Portal/StreamPlacement.h"
#include "Support/Error.h"

namespace quillora {

namespace {

// Keeps a refusal apart from every other portal failure, under this stream's own codes, with the
// portal's text unchanged.
Error consentError(const Error& portal)
{
    return Error(portal.is(ErrorCode::screenCastRefused) ? ErrorCode::regionStreamRefused
                                                         : ErrorCode::regionStreamPortalFailed,
                 portal.message);
}

} // namespace

PortalRegionFrameStream::PortalRegionFrameStream(std::shared_ptr<PortalScreenCastSession> session, Displays displays)
    : m_session(std::move(session))
    , m_displays(std::move(displays))
{
}

PortalRegionFrameStream::~PortalRegionFrameStream()
{
    stop();
}

void PortalRegionFrameStream::prepare(std::function<void(Expected<void>)> ready)
{
    m_session->start([ready = std::move(ready)](Expected<void> started) {
        if (!started)
            ready(consentError(started.error()));
        else
            ready({});
    });
}

Expected<void> PortalRegionFrameStream::start(const QRect& rootPixels)
{
    // The old reader goes first, so that it cannot write while the slot changes generation; a
    // start() that fails below therefore leaves no reader.
    m_reader.reset();
    if (!m_session->isStarted())
        return Error(ErrorCode::regionStreamNoDisplay, QStringLiteral("no screen-cast session"));
    const std::optional<StreamPlace> place =
        placeInStreams(m_session->streams(), m_displays ? m_displays() : std::vector<DisplayInfo>{}, rootPixels);
    if (!place)
        return Error(ErrorCode::regionStreamRegionOffScreen, QStringLiteral("no shared monitor holds the region"));
    const NewestFrameSlot::Generation generation = m_slot.beginGeneration();
    Expected<std::unique_ptr<PipeWireRegionReader>> reader = PipeWireRegionReader::open(
        m_session->pipeWireRemote().fileDescriptor(),
        StreamRegion{place->node, place->logical, place->streamLogicalSize, rootPixels.size()}, m_slot, generation);
    if (!reader)
        return reader.error();
    m_reader = std::move(*reader);
    m_startedAt = std::chrono::steady_clock::now();
    return {};
}

void PortalRegionFrameStream::stop()
{
    // The reader's thread is gone before the slot opens a generation no late frame can join.
    m_reader.reset();
    m_slot.beginGeneration();
    m_session->close();
}

bool PortalRegionFrameStream::isRunning() const
{
    return m_reader != nullptr && !failure();
}

std::optional<Error> PortalRegionFrameStream::failure() const
{
    if (m_reader == nullptr)
        return std::nullopt;
    if (std::optional<Error> failed = m_reader->failure())
        return failed;
    // Only the wait for the first frame is limited: at the default 5000 ms, a stream without a
    // frame passes at 4999 and fails at 5000.
    if (!m_reader->hasFrame() && std::chrono::steady_clock::now() - m_startedAt >= m_firstFrameTimeout)
        return Error(ErrorCode::regionStreamNeverStarted, QStringLiteral("the screen-cast stream sent no frame"));
    return std::nullopt;
}

} // namespace quillora
