#pragma once

#include "Capture/Panels/CountdownPresenter.h"
#include "Capture/Panels/FloatingPanelHost.h"
#include "HotKeys/TemporaryEscapeKey.h"
#include "Support/Rect.h"
#include "Support/Scheduler.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariantAnimation>

#include <chrono>

class QPainter;

namespace quillora {

// The few seconds before a delayed capture: a small panel near the top-right corner of the
// screen under the pointer with a ring, the seconds left, the kind of capture and a close
// button; Escape cancels from any program.
class CountdownOverlayController final : public QObject, public CountdownPresenter, public FloatingPanelHost {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds tick{1000};
    // Between the panel leaving the screen and the capture going on.
    static constexpr std::chrono::milliseconds handOffDelay{70};
    // The ring eases to each new second over this time.
    static constexpr std::chrono::milliseconds ringMotion{250};

    CountdownOverlayController(DisplaySource& displays, Scheduler& scheduler, TemporaryEscapeKey& escapeKey,
                               const CompositorDetector& compositor, DesktopWindows& desktop,
                               std::function<double()> uiScale);
    ~CountdownOverlayController() override;

    void start(int seconds, const Wording& label, std::function<void()> onComplete,
               std::function<void()> onCancel) override;
    void cancel() override;
    std::optional<std::uint32_t> activeWindowID() const override { return panelWindowID(); }
    int remaining() const { return m_remaining; }
    int total() const { return m_total; }
    QString label() const { return m_label.text(); }
    // The part of the ring drawn now, on its way to remaining / total.
    double ringFraction() const { return m_ringFraction; }
    // 236 by 64 points, wider and taller where the label or the hint, sized by the interface
    // scale, need more room on their one line each.
    static QSizeF panelSize(const QString& label, double uiScale);
    // The close button, in panel coordinates.
    static QRectF closeButtonRect(QSizeF size);
    // 20 points in from the top-right corner of the area (global logical pixels).
    static Rect panelRect(const Rect& area, QSizeF size = QSizeF(236, 64));

private:
    void place() override;
    void paint(QPainter& p) const;
    void dismissPanelOnly();
    void runTick(int value, quint64 generation);
    void userCancelled();

    Scheduler& m_scheduler;
    TemporaryEscapeKey& m_escapeKey;
    std::function<double()> m_uiScale;

    Scheduler::TaskId m_task = Scheduler::noTask;
    TemporaryEscapeKey::Token m_escapeToken = TemporaryEscapeKey::none;
    quint64 m_generation = 0;
    int m_remaining = 0;
    int m_total = 3;
    Wording m_label;
    double m_ringFraction = 1;
    double m_scale = 1;
    QSizeF m_size;
    QVariantAnimation m_ring;
    std::function<void()> m_onComplete;
    std::function<void()> m_onCancel;
};

} // namespace quillora
