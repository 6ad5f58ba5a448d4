/*
 * Runs a screen selection from opening to its single outcome. beginSelection puts a view into one
 * panel per display, and the views report back through callbacks that end in finish, setMode or
 * one of the toggles. finish hands the outcome to the completion and closes the panels through
 * dismiss, in an order that depends on the outcome. Closed panels become spares that the next
 * selection takes back by screen geometry, and a timed review lets them go when memory is short. A
 * panel is therefore either in m_panels, open, or in m_spare, hidden, and this class deletes it.
 */
#include "Capture/Selection/SelectionOverlayController.h"

#include "Capture/Selection/OverlayPanel.h"
#include "Platform/Clipboard.h"
#include "Platform/ClipboardItem.h"
#include "Platform/CompositorDetector.h"
#include "Platform/DisplaySource.h"
#include "Widgets/ScreenPanelPresentation.h"

#include <QFile>
#include <QGuiApplication>
#include <QWidget>

namespace quillora {

// The references are kept, not copied, and the destructor still uses the scheduler and the escape
// key, so what they refer to must outlive the controller.
SelectionOverlayController::SelectionOverlayController(DisplaySource& displays, TemporaryEscapeKey& escapeKey,
                                                       Scheduler& scheduler, Clipboard& clipboard,
                                                       const CompositorDetector& compositor,
                                                       std::function<double()> uiScale)
    : m_displays(displays)
    , m_escapeKey(escapeKey)
    , m_scheduler(scheduler)
    , m_clipboard(clipboard)
    , m_compositor(compositor)
    , m_uiScale(std::move(uiScale))
    , m_availableMemory(systemAvailableMemory)
{
}

// dismiss() moves open panels into the spares and schedules a review, so the cancel and the
// deletion must come after it. The spares are deleted directly here rather than left to the event
// loop.
SelectionOverlayController::~SelectionOverlayController()
{
    dismiss();
    m_scheduler.cancel(m_releaseTask);
    for (OverlayPanel* panel : m_spare) {
        delete panel;
    }
}

void SelectionOverlayController::beginSelection(SelectionMode mode, std::vector<SelectableWindowInfo> windows,
                                                std::map<std::uint32_t, FrozenDisplaySnapshot> frozenSnapshots,
                                                bool freezeEnabled, bool captureCursor, QString hintText,
                                                CursorToggle onToggleCursor, Completion completion)
{
    // Must come first: it turns the panels of a selection still open into spares, which the loop
    // below can take again. It may also schedule a review, hence the cancel after it; otherwise
    // the review could run in the middle of this selection.
    dismiss();
    ++m_selections;
    m_scheduler.cancel(m_releaseTask);
    m_releaseTask = Scheduler::noTask;
    m_mode = mode;
    m_windows = std::move(windows);
    m_accentTitle = std::move(hintText);
    // Scroll is never frozen, and nothing is frozen without a snapshot. With freezeEnabled false
    // but m_frozenOnly true, an area selection with one snapshot starts frozen; with an empty map
    // it starts live.
    m_isFrozen = mode != SelectionMode::scroll && (freezeEnabled || m_frozenOnly) && !frozenSnapshots.empty();
    m_captureCursor = captureCursor;
    m_onToggleCursor = std::move(onToggleCursor);
    m_completion = std::move(completion);

    const bool compositing = m_compositor.isCompositing();
    QPointer<SelectionOverlayController> self(this);
    // Wraps a callback so that it does nothing once the controller is gone; the views hold these
    // beyond this call.
    auto guarded = [self](auto body) {
        return [self, body](auto&&... args) {
            if (self) {
                body(*self, std::forward<decltype(args)>(args)...);
            }
        };
    };
    SelectionOverlayView::Callbacks callbacks;
    // The snapshot travels with the rectangle because its presence decides in finish() whether the
    // completion runs before or after the panels close.
    callbacks.selectArea =
        guarded([](SelectionOverlayController& c, const Rect& r, const std::optional<FrozenDisplaySnapshot>& s) {
            c.finish(SelectionOutcomes::Area{r, s});
        });
    callbacks.selectWindow =
        guarded([](SelectionOverlayController& c, std::uint32_t id) { c.finish(SelectionOutcomes::Window{id}); });
    callbacks.selectScrollArea =
        guarded([](SelectionOverlayController& c, const Rect& r) { c.finish(SelectionOutcomes::ScrollArea{r}); });
    callbacks.copyHexColor =
        guarded([](SelectionOverlayController& c, const QString& hex, double r, double g, double b) {
            c.finish(SelectionOutcomes::CopiedColor{hex, r, g, b});
        });
    callbacks.selectMode = guarded([](SelectionOverlayController& c, SelectionMode m) { c.setMode(m); });
    // Reads m_mode when called, not when the callback is made, so repeated toggles keep moving
    // through the cycle.
    callbacks.toggleMode = guarded([](SelectionOverlayController& c) { c.setMode(nextSelectionMode(c.m_mode)); });
    callbacks.toggleFreeze = guarded([](SelectionOverlayController& c) { c.toggleFreeze(); });
    callbacks.toggleCursor = guarded([](SelectionOverlayController& c) { c.toggleCursor(); });
    callbacks.cancel = guarded([](SelectionOverlayController& c) { c.finish(SelectionOutcomes::Cancelled{}); });
    // Only writes the text and leaves the selection open; copyHexColor is the callback that ends
    // it.
    callbacks.writeHexToClipboard = guarded([](SelectionOverlayController& c, const QString& hex) {
        ClipboardItem item;
        item.add(QStringLiteral("text/plain"), hex.toUtf8());
        // The outcome reports the colour either way; the toast tells the user what was picked.
        static_cast<void>(c.m_clipboard.write(item));
    });

    const std::vector<DisplayInfo> displays = m_displays.displays();
    // A guessed place would put the crosshair and the loupe where the pointer is not, until it
    // moves: they wait for the pointer's first event instead. A place read is seeded before the
    // panel shows, so that its first paint is its only one.
    const std::optional<Point> mouse = m_displays.mouseLocation();
    // Points into the local displays vector and is compared by address below, so that vector must
    // not change in between. Where frames overlap, the first display containing the pointer wins.
    const DisplayInfo* pointed = nullptr;
    if (mouse) {
        for (const DisplayInfo& d : displays) {
            if (d.frame.contains(*mouse)) {
                pointed = &d;
                break;
            }
        }
    }
    OverlayPanel* key = nullptr;
    for (const DisplayInfo& d : displays) {
        // A display without a snapshot of its own still gets a panel, and its view is told the
        // same frozen state as the others.
        std::optional<FrozenDisplaySnapshot> snapshot;
        if (auto it = frozenSnapshots.find(d.displayID); it != frozenSnapshots.end()) {
            snapshot = it->second;
        }
        auto view = std::make_unique<SelectionOverlayView>(d.frame, d.scaleFactor, m_mode, m_windows, snapshot,
                                                           m_isFrozen, m_captureCursor, m_accentTitle, callbacks);
        view->setOffersLive(!m_frozenOnly);
        view->setInterfaceScale(m_uiScale ? m_uiScale() : 1.0);
        if (&d == pointed && m_displays.knowsPointer()) {
            view->seedMousePosition(*mouse);
        }
        OverlayPanel* panel = takeSpare(d, compositing);
        if (panel != nullptr) {
            panel->setView(std::move(view));
        } else {
            panel = new OverlayPanel(d, std::move(view), compositing);
        }
        if (m_onFirstPaint) {
            panel->setOnFirstPaint([self] {
                if (self && self->m_onFirstPaint) {
                    self->m_onFirstPaint();
                }
            });
        }
        panel->setOnPointerArrived([self](OverlayPanel& arrived) {
            if (self) {
                self->takeKeys(arrived);
            }
        });
        m_panels.push_back(panel);
        if (&d == pointed) {
            key = panel;
        }
        showCoveringScreen(*panel, d.qtFrame());
    }
    // What is left was made for screens that have gone or changed.
    releaseSpares();
    if (m_panels.empty()) {
        return;
    }

    // The pointer is unknown or outside every display, so the first panel gets the keys; takeKeys
    // moves them once the pointer arrives on another.
    if (key == nullptr) {
        key = m_panels.front();
    }
    key->raise();
    takeKeys(*key);
    // Runs after the key panel is raised, since raising that panel later would put it over these
    // windows again.
    if (m_keptAbove) {
        for (QWidget* window : m_keptAbove()) {
            if (window != nullptr && window->isVisible()) {
                window->raise();
            }
        }
    }

    // Qt keeps override cursors on a stack, so each push needs exactly one restore; m_cursorPushed
    // lets dismiss() run repeatedly without popping someone else's cursor.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    m_cursorPushed = true;
    m_escapeToken = m_escapeKey.acquire([self] {
        if (self) {
            self->finish(SelectionOutcomes::Cancelled{});
        }
    });
}

// Finds the MemAvailable line and converts it to bytes: "MemAvailable: 8000000 kB" leaves the
// words "8000000" and "kB" after the 13 characters of the label, giving 8192000000. An unreadable
// file, a missing line, a bad number or another unit gives none.
std::optional<qint64> SelectionOverlayController::systemAvailableMemory()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Read whole: a /proc file tells no size, so it is at its end before any read.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("MemAvailable:")) {
            const QList<QByteArray> words = line.mid(13).simplified().split(' ');
            bool ok = false;
            const qint64 kilobytes = words.value(0).toLongLong(&ok);
            return ok && words.value(1) == "kB" ? std::optional<qint64>(kilobytes * 1024) : std::nullopt;
        }
    }
    return std::nullopt;
}

// Matches on frame, scale factor and compositing, not on the display's ID. The panel leaves
// m_spare, so the caller must store it or it is never deleted.
OverlayPanel* SelectionOverlayController::takeSpare(const DisplayInfo& display, bool compositing)
{
    for (auto it = m_spare.begin(); it != m_spare.end(); ++it) {
        if ((*it)->display().qtFrame() == display.qtFrame() && (*it)->display().scaleFactor == display.scaleFactor
            && (*it)->isCompositing() == compositing) {
            OverlayPanel* panel = *it;
            m_spare.erase(it);
            return panel;
        }
    }
    return nullptr;
}

// Does nothing while a selection is open. Fitting spares are kept and only the missing ones are
// built, so calling it again with unchanged screens makes no new panel.
void SelectionOverlayController::prepare()
{
    if (isActive()) {
        return;
    }
    const bool compositing = m_compositor.isCompositing();
    std::vector<OverlayPanel*> ready;
    for (const DisplayInfo& d : m_displays.displays()) {
        if (OverlayPanel* kept = takeSpare(d, compositing)) {
            ready.push_back(kept);
            continue;
        }
        // A view like a frozen selection's with the pointer in the middle: the paint draws the
        // picture, the loupe and the bar, and so lays out every font and text they use.
        QImage picture(1, 1, QImage::Format_RGB32);
        // A QImage created by size has undefined pixels until it is filled.
        picture.fill(0u);
        auto view = std::make_unique<SelectionOverlayView>(
            d.frame, d.scaleFactor, SelectionMode::area, std::vector<SelectableWindowInfo>{},
            FrozenDisplaySnapshot{d.displayID, picture, d.scaleFactor, d.frame}, true, false, QString(),
            SelectionOverlayView::Callbacks{});
        view->setOffersLive(!m_frozenOnly);
        view->setInterfaceScale(m_uiScale ? m_uiScale() : 1.0);
        view->seedMousePosition(Point(d.frame.midX(), d.frame.midY()));
        auto* panel = new OverlayPanel(d, std::move(view), compositing);
        panel->prepare();
        // The view served only for the preparing paint; beginSelection gives the panel a real one
        // through setView.
        panel->releaseView();
        ready.push_back(panel);
    }
    // What is left was made for screens that have gone or changed.
    releaseSpares();
    m_spare = std::move(ready);
    scheduleSpareReview();
}

// Cancels the earlier review first, so at most one is pending and the waiting time starts anew.
void SelectionOverlayController::scheduleSpareReview()
{
    m_scheduler.cancel(m_releaseTask);
    m_releaseTask = m_scheduler.schedule(spareLifetime, this, [this] {
        // Cleared before the review, which may schedule the next one; clearing it afterwards would
        // lose the new task's ID and leave it impossible to cancel.
        m_releaseTask = Scheduler::noTask;
        reviewSpares();
    });
}

// Estimates what the spares hold at 4 bytes per device pixel. A 2560 by 1440 panel at scale 2
// counts 5120 × 2880 × 4 = 58982400 bytes, so with a headroom of 8 it stays only if 471859200
// bytes are available. An unknown amount counts as too little, and with no spares the reviews
// stop.
void SelectionOverlayController::reviewSpares()
{
    qint64 held = 0;
    for (const OverlayPanel* panel : m_spare) {
        const double scale = panel->display().scaleFactor;
        held += static_cast<qint64>(panel->width() * scale) * static_cast<qint64>(panel->height() * scale) * 4;
    }
    const std::optional<qint64> available = m_availableMemory ? m_availableMemory() : std::nullopt;
    if (held > 0 && available && *available >= spareHeadroom * held) {
        scheduleSpareReview();
        return;
    }
    releaseSpares();
}

OverlayPanel* SelectionOverlayController::keyPanel() const
{
    return m_keyPanel.data();
}

// The old panel lets go of the keyboard before the new one asks for it. A pending retry is
// cancelled too, or it could take the keys back for the panel the pointer has left.
void SelectionOverlayController::takeKeys(OverlayPanel& panel)
{
    if (m_keyPanel == &panel) {
        return;
    }
    if (m_keyPanel) {
        m_keyPanel->releaseKeyboard();
    }
    m_keyPanel = &panel;
    panel.activateWindow();
    panel.setFocus();
    m_scheduler.cancel(m_grabTask);
    grabKeyboard(&panel, keyboardGrabAttempts);
}

// Tries at once, then again after each pause while attempts remain: with 10 attempts 30 ms apart,
// the last is about 270 ms after the first. The QPointer ends the retries if the panel is deleted
// meanwhile.
void SelectionOverlayController::grabKeyboard(QPointer<OverlayPanel> panel, int attemptsLeft)
{
    m_grabTask = Scheduler::noTask;
    if (!panel || attemptsLeft <= 0) {
        return;
    }
    // Another client (a menu, the window manager) may hold the keyboard for a moment.
    if (panel->grabKeyboardNow()) {
        return;
    }
    m_grabTask = m_scheduler.schedule(keyboardGrabRetry, this,
                                      [this, panel, attemptsLeft] { grabKeyboard(panel, attemptsLeft - 1); });
}

// Can be called at any time, open or not: each step checks or resets its own state, so a second
// call changes nothing more. It does not run the completion; that is left to finish().
void SelectionOverlayController::dismiss()
{
    m_escapeKey.release(m_escapeToken);
    m_escapeToken = TemporaryEscapeKey::none;
    m_scheduler.cancel(m_grabTask);
    m_grabTask = Scheduler::noTask;
    if (m_cursorPushed) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorPushed = false;
    }
    m_keyPanel = nullptr;
    for (OverlayPanel* panel : m_panels) {
        // Cleared before hiding, so that a panel on its way out cannot claim the keys again.
        panel->setOnPointerArrived(nullptr);
        panel->releaseKeyboard();
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
        panel->hide();
        panel->releaseView();
    }
    // Closing an overlay that is not open keeps the spares for the next selection.
    if (m_panels.empty()) {
        return;
    }
    // The older spares go before m_spare is overwritten, since the vector holds plain pointers and
    // they would otherwise leak.
    releaseSpares();
    m_spare = std::move(m_panels);
    m_panels.clear();
    scheduleSpareReview();
}

void SelectionOverlayController::releaseSpares()
{
    for (OverlayPanel* panel : m_spare) {
        // Deletion waits for the event loop, so a panel is not destroyed under an event handler
        // still running.
        panel->deleteLater();
    }
    m_spare.clear();
}

std::set<std::uint32_t> SelectionOverlayController::activeWindowIDs() const
{
    std::set<std::uint32_t> ids;
    for (const OverlayPanel* panel : m_panels) {
        // winId() would create a native window where there is none, so panels without one are
        // passed over.
        if (panel->testAttribute(Qt::WA_WState_Created)) {
            const auto id = static_cast<std::uint32_t>(panel->winId());
            if (id > 0) {
                ids.insert(id);
            }
        }
    }
    return ids;
}

// Ends the selection. An area with a snapshot is delivered while the panels are still up, a colour
// or a cancel right after they close, and the live outcomes after liveDeliveryDelay. With neither
// a completion nor a panel left there is nothing to end.
void SelectionOverlayController::finish(SelectionOutcome outcome)
{
    if (!m_completion && m_panels.empty()) {
        return;
    }
    // Taken out of the member before it is called, so a second finish() cannot run it again and a
    // selection begun inside it can store its own.
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    const auto* area = std::get_if<SelectionOutcomes::Area>(&outcome);
    if (completion && area != nullptr && area->frozenSnapshot) {
        // The picture is cut from the snapshot and copied before the panels close: a Wayland
        // compositor takes a selection only from a client whose window still has the input.
        const quint64 selection = m_selections;
        completion(std::move(outcome));
        // If the completion began another selection, the count has moved on, say from 3 to 4, and
        // the panels now open belong to that one; dismissing would close it.
        if (selection == m_selections) {
            dismiss();
        }
        return;
    }
    dismiss();
    if (!completion) {
        return;
    }
    const bool immediate = std::holds_alternative<SelectionOutcomes::CopiedColor>(outcome)
                           || std::holds_alternative<SelectionOutcomes::Cancelled>(outcome);
    if (immediate) {
        completion(std::move(outcome));
        return;
    }
    // The task owns the completion and the outcome and uses no member, so a selection begun during
    // the delay does not disturb it.
    m_scheduler.schedule(liveDeliveryDelay, nullptr,
                         [completion = std::move(completion), outcome = std::move(outcome)]() mutable {
                             completion(std::move(outcome));
                         });
}

// Scroll turns freezing off, and it stays off on return to area or window unless m_frozenOnly
// forces it on again.
void SelectionOverlayController::setMode(SelectionMode mode)
{
    m_mode = mode;
    if (mode == SelectionMode::scroll) {
        m_isFrozen = false;
    } else if (m_frozenOnly) {
        m_isFrozen = true;
    }
    for (OverlayPanel* panel : m_panels) {
        panel->view().setFrozen(m_isFrozen);
        panel->view().setMode(mode);
        panel->update();
    }
}

void SelectionOverlayController::toggleFreeze()
{
    if (m_frozenOnly) {
        return;
    }
    // One snapshot on any panel is enough to switch them all, so the state stays the same across
    // screens; without one there is no picture to freeze to.
    bool anySnapshot = false;
    for (OverlayPanel* panel : m_panels) {
        anySnapshot = anySnapshot || panel->view().snapshot().has_value();
    }
    if (!anySnapshot) {
        return;
    }
    m_isFrozen = !m_isFrozen;
    for (OverlayPanel* panel : m_panels) {
        panel->view().setFrozen(m_isFrozen);
        panel->update();
    }
}

// The new value goes to the callback given to beginSelection and to each open view, so both agree
// with m_captureCursor.
void SelectionOverlayController::toggleCursor()
{
    m_captureCursor = !m_captureCursor;
    if (m_onToggleCursor) {
        m_onToggleCursor(m_captureCursor);
    }
    for (OverlayPanel* panel : m_panels) {
        panel->view().setCaptureCursor(m_captureCursor);
        panel->update();
    }
}

} // namespace quillora
