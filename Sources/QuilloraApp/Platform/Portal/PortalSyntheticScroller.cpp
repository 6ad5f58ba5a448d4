/*
 * Forwards wheel steps and pointer moves to a shared screen-cast session, and drops them while it
 * holds no pointer grant. Positions are first translated from root pixels into a stream's node and
 * logical coordinates, the form the session takes.
 */
#include "Platform/Portal/PortalSyntheticScroller.h"

#include "Platform/Portal/PortalScreenCastSession.h"
#include "Platform/Portal/StreamPlacement.h"

namespace quillora {

PortalSyntheticScroller::PortalSyntheticScroller(std::shared_ptr<PortalScreenCastSession> session, Displays displays)
    : m_session(std::move(session))
    , m_displays(std::move(displays))
{
}

bool PortalSyntheticScroller::isAvailable() const
{
    return m_session->pointerGranted();
}

SyntheticScroller::Absence PortalSyntheticScroller::absence() const
{
    if (!m_session->offersRemoteDesktop())
        return Absence::notOffered;
    return Absence::refused;
}

void PortalSyntheticScroller::movePointer(QPoint rootPixels)
{
    if (!isAvailable())
        return;
    // The point is looked up as a one-pixel rectangle. Without a displays callback the list is
    // empty, and without a place the pointer stays put.
    const std::optional<StreamPlace> place = placeInStreams(
        m_session->streams(), m_displays ? m_displays() : std::vector<DisplayInfo>{}, QRect(rootPixels, QSize(1, 1)));
    if (place)
        m_session->movePointer(place->node, place->logical.topLeft());
}

void PortalSyntheticScroller::wheelDown()
{
    if (isAvailable())
        m_session->scrollSteps(1);
}

} // namespace quillora
