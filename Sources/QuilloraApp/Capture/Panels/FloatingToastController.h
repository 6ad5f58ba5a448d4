#pragma once

#include "Capture/Panels/ToastPresenter.h"
#include "Support/Rect.h"
#include "Support/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSizeF>

#include <functional>

class QPainter;

namespace quillora {

class CompositorDetector;
class DesktopWindows;
class DisplaySource;
class PaintedPanel;

namespace FloatingToastLayout {
// The content's natural size, within 420 x 48.
QSizeF fittingSize(const QString& message, bool hasSwatch, double uiScale);
// Centred near the bottom of the area (global points, bottom-left origin).
Rect panelRect(const Rect& area, QSizeF fitting);
} // namespace FloatingToastLayout

// The one floating toast of the process: a capsule with the kind's symbol or a swatch and one line,
// near the bottom of the screen under the pointer, transparent for clicks.
class FloatingToastController final : public QObject, public ToastPresenter {
    Q_OBJECT

public:
    FloatingToastController(DisplaySource& displays, Scheduler& scheduler, const CompositorDetector& compositor,
                            DesktopWindows& desktop, std::function<double()> uiScale);
    ~FloatingToastController() override;

    void show(const Wording& message, std::optional<QColor> swatchColor, double duration,
              ToastKind kind = ToastKind::success) override;
    void dismiss();
    std::optional<std::uint32_t> activeWindowID() const override;
    QWidget* panel() const;
    QString message() const { return m_message.text(); }
    ToastKind kind() const { return m_kind; }

private:
    // Sizes and places the shown panel for the interface scale now, on the screen it came up on.
    void place();
    void paint(QPainter& p) const;

    DisplaySource& m_displays;
    Scheduler& m_scheduler;
    const CompositorDetector& m_compositor;
    DesktopWindows& m_desktop;
    std::function<double()> m_uiScale;
    QPointer<PaintedPanel> m_panel;
    Scheduler::TaskId m_dismissTask = Scheduler::noTask;
    Wording m_message;
    std::optional<QColor> m_swatch;
    ToastKind m_kind = ToastKind::success;
    Rect m_area;
    double m_scale = 1;
    QSize m_size;
};

} // namespace quillora
