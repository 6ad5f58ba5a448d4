#pragma once

#include "Capture/Panels/FloatingPanelHost.h"
#include "Storage/CaptureItem.h"
#include "Support/Rect.h"
#include "Support/Scheduler.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class QPainter;

namespace quillora {

class AppSettings;
class CaptureLibraryStore;

// The card's parts, in panel coordinates (top-left origin, points).
struct QuickOverlayLayout {
    QRectF thumbnail;
    QRectF close;
    QRectF annotate;
    QRectF quickComment;
    QRectF copy;
    QRectF save;

    QSizeF size;

    // 282 by 215 points, the annotate and "1-2-3" buttons and the card wider where their texts
    // at the interface scale need it.
    static QuickOverlayLayout make(double uiScale = 1);
    // 20 in from the lower-left corner of the area (global logical pixels).
    static Rect panelRect(const Rect& area, QSizeF size = QSizeF(282, 215));
};

// The card after a capture: its thumbnail (a click edits, a drag carries the PNG file out),
// annotate, "1-2-3", copy, save and close. It goes 8 s after it is shown, never while the
// pointer rests on it, and 4 s after the pointer leaves.
class QuickOverlayController final : public QObject, public FloatingPanelHost {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds shownTime{8000};
    static constexpr std::chrono::milliseconds afterLeaveTime{4000};

    QuickOverlayController(DisplaySource& displays, Scheduler& scheduler, AppSettings& settings,
                           const CompositorDetector& compositor, DesktopWindows& desktop);
    ~QuickOverlayController() override;

    void show(const CaptureItem& item, CaptureLibraryStore& library, std::function<void(bool quickComment)> onEdit,
              std::function<void()> onCopy, std::function<void()> onSave);
    void dismiss();
    std::optional<std::uint32_t> activeWindowID() const { return panelWindowID(); }

    bool isDismissPending() const { return m_scheduler.isPending(m_dismissTask); }
    // What the card's parts do, as a click on them would.
    enum class Part { thumbnail, close, annotate, quickComment, copy, save };
    void activate(Part part);
    void hoverChanged(bool inside);
    // The file a drag of the thumbnail carries (written on each call); none when export fails.
    std::optional<QString> dragOutFile();

private:
    void place() override;
    void paint(QPainter& p) const;
    void scheduleAutoDismiss(std::chrono::milliseconds after);
    void startDrag();

    Scheduler& m_scheduler;
    AppSettings& m_settings;

    Scheduler::TaskId m_dismissTask = Scheduler::noTask;
    std::optional<CaptureItem> m_item;
    QPointer<CaptureLibraryStore> m_library;
    std::optional<QImage> m_thumbnail;
    std::function<void(bool)> m_onEdit;
    std::function<void()> m_onCopy;
    std::function<void()> m_onSave;
    std::optional<QPointF> m_pressAt;
    double m_scale = 1;
    QuickOverlayLayout m_layout;
};

} // namespace quillora
