/*
 * Takes a capture request through selection or countdown, grabbing, saving and copying to the
 * editor or quick overlay. start() checks permission and routes the mode; interactive modes take a
 * snapshot, open the overlay and pass its answer to handleOutcome(). Grabs go through
 * performCapture(), whose result lands in finishCapture(), where the item is saved before anything
 * is handed on. Requests arriving during a step or a grab wait in a single slot, and a generation
 * number discards selection snapshots that a newer selection has overtaken.
 */
#include "Capture/Engine/CaptureCoordinator.h"

#include "Capture/Engine/ScreenCaptureEngine.h"
#include "Capture/Panels/CountdownPresenter.h"
#include "Capture/Panels/ToastPresenter.h"
#include "Capture/Selection/SelectionOverlay.h"
#include "Export/ClipboardWriter.h"
#include "Localization/L10n.h"
#include "Platform/AlertPresenter.h"
#include "Platform/SoundPlayer.h"
#include "Preferences/AppSettings.h"
#include "Scrolling/ScrollingCaptureCoordinator.h"
#include "Storage/CaptureLibraryStore.h"

#include <QPointer>
#include <QTimer>

namespace quillora {

// Counts running steps by scope. Steps nest: a countdown's completion opens one, and a grab that
// answers at once opens a second inside it, so m_busy goes 1, 2, 1, 0 and just the return to 0
// wakes the kept request. The wake-up goes through a zero timer so that the request starts after
// the current call stack has unwound. The owner is held by QPointer because a step may run an
// event loop in which the coordinator is destroyed.
class CaptureCoordinator::Step {
public:
    explicit Step(CaptureCoordinator& owner) : m_owner(&owner) { ++owner.m_busy; }
    ~Step()
    {
        if (m_owner && --m_owner->m_busy == 0 && m_owner->m_queued) {
            QTimer::singleShot(0, m_owner, [owner = m_owner] {
                if (owner) {
                    owner->runQueued();
                }
            });
        }
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    QPointer<CaptureCoordinator> m_owner;
};

CaptureCoordinator::CaptureCoordinator(CaptureLibraryStore& library, AppSettings& settings, Services services,
                                       QObject* parent)
    : QObject(parent)
    , m_library(library)
    , m_settings(settings)
    , m_services(std::move(services))
{
}

// Asks each panel's owner at the moment of the call, so the set fits the windows open now. Call it
// again for a later grab instead of keeping an old set.
std::set<std::uint32_t> CaptureCoordinator::currentExcludedWindowIDs() const
{
    std::set<std::uint32_t> ids = m_services.overlay.activeWindowIDs();
    ids.merge(m_services.scrolling.activeWindowIDs());
    if (const auto id = m_services.countdown.activeWindowID()) {
        ids.insert(*id);
    }
    if (const auto id = m_services.toast.activeWindowID()) {
        ids.insert(*id);
    }
    if (const auto id = m_services.alerts.openWindowID()) {
        ids.insert(*id);
    }
    if (m_services.panelWindowIDs) {
        ids.merge(m_services.panelWindowIDs());
    }
    if (additionalExcludedWindowIDs) {
        ids.merge(additionalExcludedWindowIDs());
    }
    return ids;
}

void CaptureCoordinator::cancelled()
{
    if (onCaptureCancelled) {
        onCaptureCancelled();
    }
}

// The engine is asked as well because a grab can outlast the step that began it: between the
// request and its answer m_busy may be 0.
bool CaptureCoordinator::busy() const
{
    return m_busy > 0 || m_services.engine.isGrabbing();
}

void CaptureCoordinator::runQueued()
{
    // Checked again because something else may have started since the timer was set. The request
    // then stays in its slot, and the end of the next step tries again.
    if (busy() || !m_queued) {
        return;
    }
    // The user pressed more often than one kept request shows (a burst while GNOME asks for
    // consent): the toast says how many went, before the kept one starts and keeps it out of its picture.
    if (const int skipped = std::exchange(m_skipped, 0); skipped > 0) {
        m_services.toast.show(Wording(L10nKey::toastRequestsSkipped, {{QStringLiteral("count"), skipped}}),
                              std::nullopt, toastDuration, ToastKind::information);
    }
    // The slot is emptied before start() runs, so a request arriving meanwhile is kept as a new
    // one and not counted as replacing this one.
    start(*std::exchange(m_queued, std::nullopt));
}

void CaptureCoordinator::start(const CaptureWorkflowMode& mode)
{
    if (busy()) {
        // With a capture under way and B, C and D arriving, B is kept, C replaces it and D
        // replaces C: m_skipped is 2 and D starts.
        if (m_queued) {
            ++m_skipped;
        }
        m_queued = mode;
        return;
    }
    // Held through the permission alert and the routing below, so a request that arrives while
    // either waits is queued and does not nest.
    const Step step(*this);
    if (!m_services.hasScreenRecordingPermission()) {
        m_services.requestScreenRecordingPermission();
        m_services.showPermissionAlert();
        cancelled();
        return;
    }
    // A countdown that is just ticking does not count as busy, so a new request gets here and
    // replaces it. Its cancel handler does not run, hence no onCaptureCancelled for the replaced
    // request.
    m_services.countdown.cancel();

    using Kind = CaptureWorkflowMode::Kind;
    QPointer<CaptureCoordinator> self(this);
    switch (mode.kind) {
    case Kind::standardArea: beginInteractiveCapture(SelectionMode::area, false); return;
    case Kind::standardWindow: captureWindow(); return;
    case Kind::scrollingCapture: beginInteractiveCapture(SelectionMode::scroll, false); return;
    case Kind::quickCommentArea: beginInteractiveCapture(SelectionMode::area, true); return;
    case Kind::standardFullscreen: captureFullscreen(); return;
    case Kind::repeatLastArea: {
        // Without a remembered area there is nothing to repeat, so the request turns into an
        // ordinary area selection, with a toast telling the user why.
        const std::optional<Rect> last = m_settings.lastAreaRect();
        if (!last) {
            m_services.toast.show(Wording(L10nKey::toastSelectAreaFirst), std::nullopt, toastDuration,
                                  ToastKind::information);
            beginInteractiveCapture(SelectionMode::area, false);
            return;
        }
        const Rect rect = *last;
        performCapture(false, [self, rect](auto done) {
            if (self) {
                self->m_services.engine.captureArea(rect, self->currentExcludedWindowIDs(),
                                                    self->m_settings.captureCursor(), std::move(done));
            }
        });
        return;
    }
    case Kind::delayedArea:
    case Kind::delayedWindow:
    case Kind::delayedFullscreen: {
        const L10nKey label = mode.kind == Kind::delayedArea     ? L10nKey::countdownArea
                              : mode.kind == Kind::delayedWindow ? L10nKey::countdownWindow
                                                                 : L10nKey::countdownFullscreen;
        // Copied because the handlers run long after this call, when the mode passed by reference
        // may be gone.
        const Kind kind = mode.kind;
        m_services.countdown.start(
            mode.seconds, label,
            [self, kind] {
                if (!self) {
                    return;
                }
                // The step opened by start() has ended by the time the countdown completes, so
                // this handler needs its own.
                const Step step(*self);
                if (kind == Kind::delayedArea) {
                    self->beginInteractiveCapture(SelectionMode::area, false);
                } else if (kind == Kind::delayedWindow) {
                    self->captureWindow();
                } else {
                    self->captureFullscreen();
                }
            },
            [self] {
                if (self) {
                    self->cancelled();
                }
            });
        return;
    }
    }
}

void CaptureCoordinator::captureFullscreen()
{
    QPointer<CaptureCoordinator> self(this);
    performCapture(false, [self](auto done) {
        if (self) {
            self->m_services.engine.captureFullscreen(std::nullopt, self->currentExcludedWindowIDs(),
                                                      self->m_settings.captureCursor(), std::move(done));
        }
    });
}

// Serves immediate and delayed window requests alike. Without a desktop picker the overlay's
// window mode does the choosing, and the outcome comes back through handleOutcome().
void CaptureCoordinator::captureWindow()
{
    if (!m_services.pickWindow) {
        beginInteractiveCapture(SelectionMode::window, false);
        return;
    }
    // A picker's answer replaces any selection still open.
    ++m_selectionGeneration;
    m_services.overlay.dismiss();
    QPointer<CaptureCoordinator> self(this);
    m_services.pickWindow([self](std::optional<Expected<CapturedResult>> picked) {
        if (!self) {
            return;
        }
        // An empty answer means the picker was closed, which is a plain cancel. A failed grab is a
        // filled answer holding an error, and finishCapture() shows that one as an alert.
        if (!picked) {
            self->cancelled();
            return;
        }
        self->finishCapture(false, std::move(*picked));
    });
}

// Prepares and opens the overlay. The old overlay is dismissed first; then the window list and the
// snapshot are made with the same excluded set, so a window of ours left out of one is left out of
// the other.
void CaptureCoordinator::beginInteractiveCapture(SelectionMode mode, bool quickComment)
{
    const quint64 generation = ++m_selectionGeneration;
    m_services.overlay.dismiss();

    const std::set<std::uint32_t> excluded = currentExcludedWindowIDs();
    // The snapshot is taken with this cursor setting. It travels along to handleOutcome(), which
    // compares it with the setting at the end of the selection.
    const bool cursorAtStart = m_settings.captureCursor();
    std::vector<SelectableWindowInfo> windows = m_services.engine.listSelectableWindows(excluded);
    QPointer<CaptureCoordinator> self(this);
    m_services.engine.captureAllDisplaysSnapshot(
        excluded, cursorAtStart,
        [self, generation, mode, quickComment, cursorAtStart,
         windows = std::move(windows)](ScreenCaptureEngine::SnapshotMap snapshots) mutable {
            if (!self) {
                return;
            }
            const Step step(*self);
            // A later selection or a window picker raised the number while the snapshot was being
            // made. Opening the overlay now would put an outdated selection on top of the newer
            // one.
            if (self->m_selectionGeneration != generation) {
                return;
            }
            const QString hint = quickComment ? L10n::t(L10nKey::overlayQuickCommentHint) : QString();
            // A scrolling capture is kept on the live screen whatever the setting says, since its
            // content has to move.
            const bool freeze = mode != SelectionMode::scroll && self->m_settings.freezeScreenOnSelection();
            self->m_services.overlay.beginSelection(
                mode, std::move(windows), std::move(snapshots), freeze, cursorAtStart, hint,
                [self](bool on) {
                    if (self) {
                        // Stored at once, so the change made in the overlay is what
                        // handleOutcome() and the live grabs read.
                        self->m_settings.setCaptureCursor(on);
                    }
                },
                [self, cursorAtStart, quickComment](SelectionOutcome outcome) {
                    if (self) {
                        const Step step(*self);
                        self->handleOutcome(std::move(outcome), cursorAtStart, quickComment);
                    }
                });
        });
}

// Turns the overlay's answer into a grab, a scrolling run or an end without a capture. Each kind
// of grab is wrapped as an Action, so success and failure are treated alike in finishCapture().
void CaptureCoordinator::handleOutcome(SelectionOutcome outcome, bool cursorAtStart, bool quickComment)
{
    QPointer<CaptureCoordinator> self(this);
    if (auto* area = std::get_if<SelectionOutcomes::Area>(&outcome)) {
        // Remembered before the grab, so the area can be repeated even if this capture fails.
        m_settings.setLastAreaRect(area->rect);
        const bool cursorChanged = m_settings.captureCursor() != cursorAtStart;
        const Rect rect = area->rect;
        // The frozen picture shows the cursor as it was set at the start. If that was off and the
        // user switched it on in the overlay, the snapshot no longer fits and the area is grabbed
        // live.
        if (area->frozenSnapshot && !cursorChanged) {
            // Action is a std::function and needs a copyable closure; sharing the snapshot lets
            // the closure be copied without copying the picture data.
            auto snapshot = std::make_shared<FrozenDisplaySnapshot>(std::move(*area->frozenSnapshot));
            performCapture(quickComment, [self, snapshot, rect](auto done) {
                if (self) {
                    done(self->m_services.engine.cropFromSnapshot(*snapshot, rect));
                }
            });
        } else {
            performCapture(quickComment, [self, rect](auto done) {
                if (self) {
                    self->m_services.engine.captureArea(rect, self->currentExcludedWindowIDs(),
                                                        self->m_settings.captureCursor(), std::move(done));
                }
            });
        }
    } else if (const auto* window = std::get_if<SelectionOutcomes::Window>(&outcome)) {
        const std::uint32_t id = window->windowID;
        performCapture(quickComment, [self, id](auto done) {
            if (self) {
                self->m_services.engine.captureWindow(id, self->m_settings.captureCursor(), std::move(done));
            }
        });
    } else if (const auto* scroll = std::get_if<SelectionOutcomes::ScrollArea>(&outcome)) {
        m_services.scrolling.start(
            scroll->rect, currentExcludedWindowIDs(),
            [self, quickComment](CapturedResult result) {
                if (self) {
                    const Step step(*self);
                    auto shared = std::make_shared<CapturedResult>(std::move(result));
                    // The picture is already finished, so the action answers at once. Going
                    // through performCapture() still gives it the same saving, copying and
                    // hand-off as a direct grab.
                    self->performCapture(quickComment, [shared](auto done) { done(*shared); });
                }
            },
            [self] {
                if (self) {
                    self->cancelled();
                }
            },
            [self](const Error& error) {
                if (self) {
                    // The alert comes first and the cancel notice second, the same order as for
                    // failures in finishCapture().
                    self->showError(error.message);
                    self->cancelled();
                }
            });
    } else if (const auto* colour = std::get_if<SelectionOutcomes::CopiedColor>(&outcome)) {
        if (m_settings.playSound()) {
            m_services.sounds.play(QString::fromLatin1(colorSound));
        }
        m_services.toast.show(Wording(L10nKey::toastCopiedColor, {{QStringLiteral("hex"), colour->hex}}),
                              QColor::fromRgbF(static_cast<float>(colour->r), static_cast<float>(colour->g),
                                               static_cast<float>(colour->b)),
                              toastDuration);
        // A picked colour creates no library item, so the request ends as cancelled although the
        // toast reports a success.
        cancelled();
    } else {
        cancelled();
    }
}

// Gives the action a callback that leads to finishCapture(). The action may call it at once, as a
// crop does, or later from the engine; the result is dropped if the coordinator is gone by then.
void CaptureCoordinator::performCapture(bool quickComment, Action action)
{
    QPointer<CaptureCoordinator> self(this);
    action([self, quickComment](Expected<CapturedResult> result) {
        if (self) {
            const Step step(*self);
            self->finishCapture(quickComment, std::move(result));
        }
    });
}

void CaptureCoordinator::showError(const QString& description)
{
    m_services.alerts.showWarning(L10n::t(L10nKey::captureErrorAlertTitle), description);
}

// Ends a capture that produced a result or an error. The order matters: the item has to be saved
// before the clipboard and the editor or overlay get anything, and a failure before that point
// ends in an alert and cancelled().
void CaptureCoordinator::finishCapture(bool quickComment, Expected<CapturedResult> result)
{
    if (!result) {
        showError(result.error().message);
        cancelled();
        return;
    }
    // The sound marks the shot itself, so it plays even when saving fails afterwards.
    if (m_settings.playSound()) {
        m_services.sounds.play(QString::fromLatin1(captureSound));
    }
    AnnotationDocumentState state;
    state.numberingOptions = m_settings.defaultNumberingOptions();
    if (quickComment) {
        // Switches comments on for this capture's state alone; the user's default numbering
        // options stay unchanged.
        state.numberingOptions.includeComments = true;
    }
    const CapturedResult& capture = *result;
    QByteArray png;
    // The save also fills png, and those bytes go to the clipboard below, so the picture need not
    // be encoded a second time here.
    Expected<CaptureItem> saved =
        m_library.saveNewCapture(capture.image, capture.scaleFactor, capture.suggestedTitle, state, &png);
    if (!saved) {
        showError(saved.error().message);
        cancelled();
        return;
    }
    const CaptureItem item = *saved;
    // A quick comment goes straight to the editor and returns before the copy, so the clipboard
    // keeps what it held.
    if (quickComment) {
        if (onOpenEditor) {
            onOpenEditor(item, true);
        }
        return;
    }
    if (!ClipboardWriter::writeImageOnly(png, capture.scaleFactor, m_services.clipboard)) {
        // The capture stays in the library; the user learns that the clipboard does not hold it.
        m_services.toast.show(Wording(L10nKey::toastCopyFailed), std::nullopt, toastDuration, ToastKind::error);
    } else if (m_services.copiesMayBeDropped) {
        checkCopyStays();
    }
    // Reached whether or not the copy worked, because the item is already in the library.
    if (m_settings.openEditorDirectly()) {
        if (onOpenEditor) {
            onOpenEditor(item, false);
        }
    } else if (onShowQuickOverlay) {
        onShowQuickOverlay(item);
    }
}

void CaptureCoordinator::checkCopyStays()
{
    // The compositor may drop a copy it seemed to take; the user then learns that the clipboard
    // does not hold the capture, as when the copy fails at once. Another copy of ours is no loss.
    const quint64 written = m_services.clipboard.changeCount();
    QPointer<CaptureCoordinator> self(this);
    QTimer::singleShot(copyCheckMs, this, [self, written] {
        // Both conditions are needed. If the count was 7 after the copy and is still 7, nothing
        // happened; if it is 8 but the clipboard holds another write of ours, that is fine too.
        // Just a changed count without our own content brings the toast.
        if (self && self->m_services.clipboard.changeCount() != written
            && !self->m_services.clipboard.holdsOwnWrite()) {
            self->m_services.toast.show(Wording(L10nKey::toastCopyFailed), std::nullopt, toastDuration,
                                        ToastKind::error);
        }
    });
}

} // namespace quillora
