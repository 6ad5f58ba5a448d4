#pragma once

#include "Capture/Panels/PaintedPanel.h"
#include "Support/Rect.h"

#include <QPointer>

#include <cstdint>
#include <optional>

namespace quillora {

class CompositorDetector;
class DesktopWindows;
class DisplaySource;

// The one painted panel of a panel controller (countdown, toast, two-step strip, capture card):
// it comes up on the screen under the pointer and stays on that screen while the controller lays
// its face out again, and its window is the one the capture road leaves out.
class FloatingPanelHost {
public:
    QWidget* panel() const { return m_panel.data(); }

protected:
    FloatingPanelHost(DisplaySource& displays, const CompositorDetector& compositor, DesktopWindows& desktop);
    ~FloatingPanelHost() = default;

    // The panel's window while it is up.
    std::optional<std::uint32_t> panelWindowID() const;
    // Makes the panel with the controller's hooks on the screen under the pointer, lays it out
    // (place()) and shows it.
    void openPanel(PaintedPanel::Hooks hooks, bool overrideRedirect, bool transparentForInput);
    // Puts the face at the frame (global logical pixels) and repaints it.
    void placePanel(const Rect& frame, const QPainterPath& shape, const DropShadow& shadow);
    // Sizes and places the shown panel for the interface scale now.
    virtual void place() = 0;

    // The visible frame of the screen the panel came up on.
    Rect m_area;
    QPointer<PaintedPanel> m_panel;

private:
    DisplaySource& m_displays;
    const CompositorDetector& m_compositor;
    DesktopWindows& m_desktop;
};

} // namespace quillora
