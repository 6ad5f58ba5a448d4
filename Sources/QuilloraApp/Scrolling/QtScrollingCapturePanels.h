#pragma once

#include "Scrolling/ScrollingCapturePanels.h"

#include <QPointer>
#include <QWidget>

namespace quillora {

class CompositorDetector;
class DesktopWindows;

// Floating Qt panels. Without a compositor a translucent panel is drawn over black, so the
// border is cut to its ring and the heads-up panel to its rounded shape. Where the compositor
// places windows itself (Wayland) the border could never surround the region and is not shown,
// and the heads-up panel keeps one fixed size, which tiling compositors float instead of
// giving it a column beside the program being captured.
class QtScrollingCapturePanels final : public ScrollingCapturePanels {
public:
    QtScrollingCapturePanels(const DisplaySource& displays, const CompositorDetector& compositor,
                             DesktopWindows& desktop, bool placesPanels = true);
    ~QtScrollingCapturePanels() override;

    void show(const Rect& borderFrame, const Rect& hudFrame, ScrollingHUDState& state, Actions actions,
              std::function<double()> uiScale) override;
    void dismiss() override;
    bool isShown() const override;
    bool pointerOverHud() const override;
    std::set<std::uint32_t> windowIDs() const override;
    bool placesPanels() const override { return m_placesPanels; }
    bool hudExposed() const override;
    void repaintHud() override;

private:
    const DisplaySource& m_displays;
    const CompositorDetector& m_compositor;
    DesktopWindows& m_desktop;
    bool m_placesPanels;
    QPointer<QWidget> m_border;
    QPointer<QWidget> m_hud;
};

} // namespace quillora
