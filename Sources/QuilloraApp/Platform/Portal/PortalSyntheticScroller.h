#pragma once

#include "Platform/DisplayInfo.h"
#include "Platform/SyntheticScroller.h"

#include <functional>
#include <memory>
#include <vector>

namespace quillora {

class PortalScreenCastSession;

// Scrolling through the RemoteDesktop portal on the screen-cast session: discrete wheel steps,
// the pointer moved to absolute positions of the region's stream. The portal never tells where
// the pointer is, so the driver puts it back in the region before every step.
class PortalSyntheticScroller final : public SyntheticScroller {
public:
    using Displays = std::function<std::vector<DisplayInfo>()>;

    PortalSyntheticScroller(std::shared_ptr<PortalScreenCastSession> session, Displays displays);

    bool isAvailable() const override;
    Absence absence() const override;
    std::optional<QPoint> pointerPosition() const override { return std::nullopt; }
    void movePointer(QPoint rootPixels) override;
    void wheelDown() override;

private:
    std::shared_ptr<PortalScreenCastSession> m_session;
    Displays m_displays;
};

} // namespace quillora
