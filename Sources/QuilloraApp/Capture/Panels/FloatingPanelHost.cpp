#include "Capture/Panels/FloatingPanelHost.h"

#include "Platform/CompositorDetector.h"
#include "Platform/DisplaySource.h"
#include "Widgets/FloatingPanel.h"

namespace quillora {

FloatingPanelHost::FloatingPanelHost(DisplaySource& displays, const CompositorDetector& compositor,
                                     DesktopWindows& desktop)
    : m_displays(displays)
    , m_compositor(compositor)
    , m_desktop(desktop)
{
}

std::optional<std::uint32_t> FloatingPanelHost::panelWindowID() const
{
    return FloatingPanel::windowNumber(m_panel.data());
}

void FloatingPanelHost::openPanel(PaintedPanel::Hooks hooks, bool overrideRedirect, bool transparentForInput)
{
    // The screen under the pointer is the one the user works on: a panel on the first screen
    // after a capture on the second was out of sight.
    m_area = Displays::panelArea(m_displays.displays(), m_displays.mouseLocation());
    m_panel = new PaintedPanel(std::move(hooks), m_desktop, overrideRedirect, transparentForInput,
                               m_compositor.isCompositing());
    place();
    m_panel->show();
}

void FloatingPanelHost::placePanel(const Rect& frame, const QPainterPath& shape, const DropShadow& shadow)
{
    m_panel->place(Displays::windowGeometry(frame), shape, shadow);
    m_panel->update();
}

} // namespace quillora
