/*
 * Builds the widgets around a capture, a click-through border and a heads-up panel, and takes them
 * down together. show() begins with dismiss(), so a second call replaces what is up. The widgets
 * have no parent and delete themselves on close, so they are held by QPointer, and the heads-up
 * queries test that pointer before using it.
 */
#include "Scrolling/QtScrollingCapturePanels.h"

#include "Platform/CompositorDetector.h"
#include "Platform/DisplaySource.h"
#include "Platform/SessionPlatform.h"
#include "Scrolling/ScrollBorderView.h"
#include "Scrolling/ScrollingCaptureHUDView.h"
#include "Widgets/FloatingPanel.h"

#include <QRegion>
#include <QWindow>

namespace quillora {

std::unique_ptr<ScrollingCapturePanels> ScrollingCapturePanels::createForSession(const SessionPlatform& platform)
{
    // On Wayland the last argument is false, which makes show() skip the border.
    return std::make_unique<QtScrollingCapturePanels>(*platform.displays, *platform.compositor, *platform.desktop,
                                                      !platform.backends.wayland);
}

QtScrollingCapturePanels::QtScrollingCapturePanels(const DisplaySource& displays, const CompositorDetector& compositor,
                                                   DesktopWindows& desktop, bool placesPanels)
    : m_displays(displays)
    , m_compositor(compositor)
    , m_desktop(desktop)
    , m_placesPanels(placesPanels)
{
}

QtScrollingCapturePanels::~QtScrollingCapturePanels()
{
    dismiss();
}

void QtScrollingCapturePanels::show(const Rect& borderFrame, const Rect& hudFrame, ScrollingHUDState& state,
                                    Actions actions, std::function<double()> uiScale)
{
    dismiss();
    // Read once for the whole call, so that the heads-up panel's translucency and its mask agree.
    const bool compositing = m_compositor.isCompositing();
    const std::vector<DisplayInfo> displays = m_displays.displays();

    if (m_placesPanels) {
        auto* border = new ScrollBorderView;
        FloatingPanel::configure(m_desktop, border,
                                 {.overrideRedirect = true, .transparentForInput = true, .translucent = true});
        border->setAttribute(Qt::WA_DeleteOnClose);
        const QRect borderGeometry = Displays::windowGeometry(borderFrame);
        FloatingPanel::setFixedGeometry(m_desktop, border, borderGeometry);
        // Only the ring is ever drawn, so the region inside stays untouched on any server.
        const QRect ring(QPoint(0, 0), borderGeometry.size());
        // The mask is in the widget's own coordinates, hence the ring starting at 0, 0. For a
        // border of 108 by 88 the cut-out is 100 by 80, leaving a frame 4 wide.
        border->setMask(QRegion(ring).subtracted(QRegion(ring.adjusted(4, 4, -4, -4))));
        border->show();
        m_border = border;
    }

    auto* hud = new ScrollingCaptureHUDView(state, std::move(uiScale));
    FloatingPanel::configure(m_desktop, hud,
                             {.overrideRedirect = true, .transparentForInput = false, .translucent = compositing});
    hud->setAttribute(Qt::WA_DeleteOnClose);
    hud->onDone = std::move(actions.onDone);
    hud->onTogglePause = std::move(actions.onTogglePause);
    hud->onEnableAutoScroll = std::move(actions.onEnableAutoScroll);
    hud->onCancel = std::move(actions.onCancel);
    const QRect hudGeometry = Displays::windowGeometry(hudFrame);
    // Only the corner of hudFrame is used; the size comes from the view's own hint, so the panel
    // can differ in size from the frame passed in.
    FloatingPanel::setFixedGeometry(m_desktop, hud, QRect(hudGeometry.topLeft(), hud->sizeHint()));
    if (!compositing) {
        hud->setMask(hud->roundedOutline());
    }
    hud->show();
    hud->raise();
    m_hud = hud;
}

void QtScrollingCapturePanels::dismiss()
{
    // Deletion on close is deferred to the event loop, so the pointer is cleared by hand;
    // otherwise isShown() would still be true right after this call. A panel already gone is
    // skipped, which makes repeated calls harmless.
    for (QPointer<QWidget>* panel : {&m_border, &m_hud}) {
        if (*panel) {
            (*panel)->hide();
            (*panel)->close();
        }
        *panel = nullptr;
    }
}

bool QtScrollingCapturePanels::isShown() const
{
    return m_border || m_hud;
}

bool QtScrollingCapturePanels::hudExposed() const
{
    // windowHandle() is null until the widget has a native window, so that counts as not exposed.
    return m_hud && m_hud->windowHandle() && m_hud->windowHandle()->isExposed();
}

void QtScrollingCapturePanels::repaintHud()
{
    if (m_hud)
        m_hud->update();
}

bool QtScrollingCapturePanels::pointerOverHud() const
{
    return m_hud && m_hud->underMouse();
}

std::set<std::uint32_t> QtScrollingCapturePanels::windowIDs() const
{
    std::set<std::uint32_t> ids;
    for (const QWidget* panel : {m_border.data(), m_hud.data()}) {
        // A panel without a window number adds nothing, so the set may be empty.
        if (const auto id = FloatingPanel::windowNumber(panel))
            ids.insert(*id);
    }
    return ids;
}

} // namespace quillora
