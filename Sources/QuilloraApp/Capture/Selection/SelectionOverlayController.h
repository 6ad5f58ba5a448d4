#pragma once

#include "Capture/Selection/SelectionOverlay.h"
#include "HotKeys/TemporaryEscapeKey.h"
#include "Support/Scheduler.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace quillora {

class Clipboard;
class CompositorDetector;
class DisplaySource;
class OverlayPanel;
struct DisplayInfo;

// The selection overlay: one panel per screen, the keyboard grabbed, the crosshair cursor and
// the temporary Escape key while it is open; exactly one outcome per selection.
class SelectionOverlayController final : public QObject, public SelectionOverlay {
    Q_OBJECT

public:
    // A live capture follows these outcomes: they wait until the panels are off the screen.
    static constexpr std::chrono::milliseconds liveDeliveryDelay{80};
    static constexpr int keyboardGrabAttempts = 10;
    static constexpr std::chrono::milliseconds keyboardGrabRetry{30};
    // Panels wait this long after a selection for the next one, then give their memory back
    // unless the machine has plenty to spare: then they wait again.
    static constexpr std::chrono::minutes spareLifetime{5};
    // Plenty: this many times what the kept panels hold is still available.
    static constexpr qint64 spareHeadroom = 8;
    // The memory the system could still give (bytes); none where it cannot tell.
    using AvailableMemory = std::function<std::optional<qint64>()>;

    // `uiScale` gives the interface scale each selection's bars and pills are drawn at; empty: 1.
    SelectionOverlayController(DisplaySource& displays, TemporaryEscapeKey& escapeKey, Scheduler& scheduler,
                               Clipboard& clipboard, const CompositorDetector& compositor,
                               std::function<double()> uiScale = {});
    ~SelectionOverlayController() override;

    void beginSelection(SelectionMode mode, std::vector<SelectableWindowInfo> windows,
                        std::map<std::uint32_t, FrozenDisplaySnapshot> frozenSnapshots, bool freezeEnabled,
                        bool captureCursor, QString hintText, CursorToggle onToggleCursor,
                        Completion completion) override;
    void dismiss() override;
    // Makes each screen's panel ahead of the first selection (its window, its store's pages, the
    // fonts and texts it draws), off the road of any capture; it is kept like a panel after one.
    void prepare();
    // MemAvailable of /proc/meminfo: what the kernel could give without swapping.
    static std::optional<qint64> systemAvailableMemory();
    // Where the available memory is read; the system's by default.
    void setAvailableMemory(AvailableMemory read) { m_availableMemory = std::move(read); }
    // The spares after a while without a selection: kept while memory allows, else let go.
    void reviewSpares();
    std::set<std::uint32_t> activeWindowIDs() const override;
    bool isActive() const override { return !m_panels.empty(); }

    SelectionMode mode() const { return m_mode; }
    bool isFrozen() const { return m_isFrozen; }
    // Where the overlay cannot show the live screen beneath it (an opaque overlay on Wayland),
    // the frozen picture is all it has: selections are frozen and offer no Live.
    void setFrozenOnly(bool frozenOnly) { m_frozenOnly = frozenOnly; }
    bool captureCursor() const { return m_captureCursor; }
    const std::vector<OverlayPanel*>& panels() const { return m_panels; }
    // The panel the keys go to now; none while closed.
    OverlayPanel* keyPanel() const;
    // Told once per selection when a panel has painted for the first time.
    void setOnFirstPaint(std::function<void()> callback) { m_onFirstPaint = std::move(callback); }
    // Windows of ours that stay above the panels once they are shown (a notice shown before the
    // selection); the list is read each time the overlay opens.
    void setKeptAbove(std::function<std::vector<QWidget*>()> windows) { m_keptAbove = std::move(windows); }

private:
    void finish(SelectionOutcome outcome);
    void setMode(SelectionMode mode);
    void toggleFreeze();
    void toggleCursor();
    void grabKeyboard(QPointer<OverlayPanel> panel, int attemptsLeft);
    // Gives the keyboard to the panel, taking it from the one that had it.
    void takeKeys(OverlayPanel& panel);
    void releaseSpares();
    void scheduleSpareReview();
    // A spare panel for the screen, taken out of the spares; none when there is none.
    OverlayPanel* takeSpare(const DisplayInfo& display, bool compositing);

    DisplaySource& m_displays;
    TemporaryEscapeKey& m_escapeKey;
    Scheduler& m_scheduler;
    Clipboard& m_clipboard;
    const CompositorDetector& m_compositor;
    std::function<double()> m_uiScale;

    std::vector<OverlayPanel*> m_panels;
    // Counts the selections begun, to tell whether a completion opened the next one.
    quint64 m_selections = 0;
    // The panel the keys go to: the one under the pointer.
    QPointer<OverlayPanel> m_keyPanel;
    // The hidden panels of the last selection, reused for a screen of the same geometry: a new
    // window and backing store cost tens of milliseconds of page faults at 5K.
    std::vector<OverlayPanel*> m_spare;
    Scheduler::TaskId m_releaseTask = Scheduler::noTask;
    Completion m_completion;
    SelectionMode m_mode = SelectionMode::area;
    std::vector<SelectableWindowInfo> m_windows;
    QString m_accentTitle;
    bool m_isFrozen = true;
    bool m_frozenOnly = false;
    bool m_captureCursor = false;
    CursorToggle m_onToggleCursor;
    TemporaryEscapeKey::Token m_escapeToken = TemporaryEscapeKey::none;
    bool m_cursorPushed = false;
    Scheduler::TaskId m_grabTask = Scheduler::noTask;
    std::function<void()> m_onFirstPaint;
    std::function<std::vector<QWidget*>()> m_keptAbove;
    AvailableMemory m_availableMemory;
};

} // namespace quillora
