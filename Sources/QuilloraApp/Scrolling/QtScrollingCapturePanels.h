#pragma once

#include "Scrolling/ScrollingCapturePanels.h"

#include <QPointer>
#include <QWidget>

namespace quillora {

class CompositorDetector;

// Floating Qt panels. Without a compositor a translucent panel is drawn over black, so the
// border is cut to its ring and the heads-up panel to its rounded shape.
class QtScrollingCapturePanels final : public ScrollingCapturePanels {
public:
    QtScrollingCapturePanels(const DisplaySource& displays, const CompositorDetector& compositor);
    ~QtScrollingCapturePanels() override;

    void show(const Rect& borderFrame, const Rect& hudFrame, ScrollingHUDState& state, Actions actions,
              double uiScale) override;
    void dismiss() override;
    bool isShown() const override;
    bool pointerOverHud() const override;
    std::set<std::uint32_t> windowIDs() const override;

private:
    const DisplaySource& m_displays;
    const CompositorDetector& m_compositor;
    QPointer<QWidget> m_border;
    QPointer<QWidget> m_hud;
};

} // namespace quillora
