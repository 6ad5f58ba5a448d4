#pragma once

#include "Capture/Panels/FloatingPanelHost.h"
#include "Capture/Panels/ToastPresenter.h"
#include "Support/Rect.h"
#include "Support/Scheduler.h"
#include "Widgets/ToastText.h"

#include <QObject>
#include <QSize>
#include <QSizeF>

#include <functional>

class QPainter;

namespace quillora {

namespace FloatingToastLayout {
// The message in lines within 420 points less the padding and the symbol; the room grows with
// the interface scale above 1, as the text does.
ToastTextLines textLines(const QString& message, bool hasSwatch, double uiScale);
// The content's natural size: one line as wide as it is, more lines the whole width of the room,
// every line's height.
QSizeF fittingSize(const QString& message, bool hasSwatch, double uiScale);
// Centred, 46 above the bottom of the area (global logical pixels).
Rect panelRect(const Rect& area, QSizeF fitting);
// A pill around one line; a taller panel keeps that radius at its corners.
double cornerRadius(double panelHeight, double uiScale);
} // namespace FloatingToastLayout

// The one floating toast of the process: a capsule with the kind's symbol or a swatch and the
// message, wrapped rather than elided, near the bottom of the screen under the pointer,
// transparent for clicks.
class FloatingToastController final : public QObject, public ToastPresenter, public FloatingPanelHost {
    Q_OBJECT

public:
    FloatingToastController(DisplaySource& displays, Scheduler& scheduler, const CompositorDetector& compositor,
                            DesktopWindows& desktop, std::function<double()> uiScale);
    ~FloatingToastController() override;

    void show(const Wording& message, std::optional<QColor> swatchColor, double duration,
              ToastKind kind = ToastKind::success) override;
    void dismiss();
    std::optional<std::uint32_t> activeWindowID() const override { return panelWindowID(); }
    QString message() const { return m_message.text(); }
    ToastKind kind() const { return m_kind; }

private:
    void place() override;
    void paint(QPainter& p) const;

    Scheduler& m_scheduler;
    std::function<double()> m_uiScale;
    Scheduler::TaskId m_dismissTask = Scheduler::noTask;
    Wording m_message;
    std::optional<QColor> m_swatch;
    ToastKind m_kind = ToastKind::success;
    double m_scale = 1;
    QSize m_size;
    double m_radius = 0;
};

} // namespace quillora
