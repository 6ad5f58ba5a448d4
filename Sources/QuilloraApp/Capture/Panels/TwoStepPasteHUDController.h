#pragma once

#include "Capture/Panels/FloatingPanelHost.h"
#include "Capture/Panels/TwoStepPastePresenter.h"
#include "Support/Rect.h"
#include "Support/Scheduler.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariantAnimation>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class QPainter;

namespace quillora {

class Clipboard;

// The strip of a two-step copy: the image is on the clipboard; its button puts the comments
// text there for the second paste. It never takes the keyboard, closes 25 s after it is shown,
// 2.2 s after its second step, and as soon as another program takes the clipboard, so it never
// pastes an older capture's comments over newer content; a later copy of our own leaves it.
class TwoStepPasteHUDController final : public QObject, public TwoStepPastePresenter, public FloatingPanelHost {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds shownTime{25000};
    static constexpr std::chrono::milliseconds afterStepTwoTime{2200};
    // How often the clipboard's owner is looked at while the strip is up.
    static constexpr std::chrono::milliseconds clipboardCheck{500};
    // The strip eases from its two steps to its completed line over this time.
    static constexpr std::chrono::milliseconds stepMotion{180};

    TwoStepPasteHUDController(DisplaySource& displays, Scheduler& scheduler, Clipboard& clipboard,
                              const CompositorDetector& compositor, DesktopWindows& desktop,
                              std::function<double()> uiScale);
    ~TwoStepPasteHUDController() override;

    void show(const QString& commentsText, int commentCount) override;
    // False when nothing was written (no strip, the clipboard moved on, or the write failed).
    bool activateStepTwo();
    void dismiss();
    std::optional<std::uint32_t> activeWindowID() const { return panelWindowID(); }
    bool stepCompleted() const { return m_stepCompleted; }
    // How far the completed line has faded in over the two steps (0 to 1).
    double completedShown() const { return m_completedShown; }
    int commentCount() const { return m_commentCount; }
    const QString& pendingCommentsText() const { return m_pendingCommentsText; }
    // Where the strip's parts lie, in panel coordinates: 448 by 52 points, the step texts and the
    // button wider and the strip taller where their texts at the interface scale need it.
    struct Layout {
        QSizeF size;
        QRectF stepOne; // the text after the first badge
        QRectF stepTwoButton;
        QRectF close;
    };
    static Layout layout(double uiScale, int commentCount);
    // Centred, 34 above the bottom of the area (global logical pixels).
    static Rect panelRect(const Rect& area, QSizeF size = QSizeF(448, 52));

private:
    void place() override;
    void paint(QPainter& p) const;
    void scheduleAutoDismiss(std::chrono::milliseconds after);
    void watchClipboard();
    // False once another program has taken the clipboard since the strip's copy.
    bool clipboardStillOurs();

    Scheduler& m_scheduler;
    Clipboard& m_clipboard;
    std::function<double()> m_uiScale;

    Scheduler::TaskId m_dismissTask = Scheduler::noTask;
    Scheduler::TaskId m_watchTask = Scheduler::noTask;
    QString m_pendingCommentsText;
    int m_commentCount = 0;
    bool m_stepCompleted = false;
    double m_completedShown = 0;
    QVariantAnimation m_stepFade;
    // The clipboard's change count while it holds what this strip is about, or a later copy of ours.
    quint64 m_expectedChangeCount = 0;
    double m_scale = 1;
    Layout m_layout;
};

} // namespace quillora
