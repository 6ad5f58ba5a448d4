#pragma once

#include "Capture/CapturedResult.h"
#include "Capture/Engine/CaptureWorkflowMode.h"
#include "Capture/Selection/SelectionMode.h"
#include "Capture/Selection/SelectionOutcome.h"
#include "Storage/CaptureItem.h"
#include "Support/Expected.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace quillora {

class AlertPresenter;
class AppSettings;
class CaptureLibraryStore;
class Clipboard;
class CountdownPresenter;
class ScreenCaptureEngine;
class ScrollingCaptureCoordinator;
class SelectionOverlay;
class SoundPlayer;
class ToastPresenter;

// Runs every capture request from the permission check to the hand-off of the saved library
// item. Each request ends at most once in exactly one of onOpenEditor, onShowQuickOverlay and
// onCaptureCancelled, or in none when a newer request closes its countdown or overlay first, or
// takes its place while both wait for a capture under way (a toast then says how many went).
// Main thread only.
class CaptureCoordinator final : public QObject {
    Q_OBJECT

public:
    struct Services {
        ScreenCaptureEngine& engine;
        SelectionOverlay& overlay;
        CountdownPresenter& countdown;
        ScrollingCaptureCoordinator& scrolling;
        ToastPresenter& toast;
        SoundPlayer& sounds;
        AlertPresenter& alerts;
        Clipboard& clipboard;
        std::function<bool()> hasScreenRecordingPermission;
        std::function<void()> requestScreenRecordingPermission;
        std::function<void()> showPermissionAlert;
        // Further panels of ours that never belong in a picture (the two-step strip).
        std::function<std::set<std::uint32_t>()> panelWindowIDs;
        // Where set, the window entry lets the desktop's own picker choose instead of opening the
        // overlay (sessions whose compositor tells no window frames). The answer is none when the
        // user closed the picker.
        std::function<void(std::function<void(std::optional<Expected<CapturedResult>>)>)> pickWindow = {};
        // Whether the compositor may drop a copy a moment after taking it (Wayland), so that the
        // clipboard is looked at again. Not on X11, where a clipboard manager may take a copy over.
        bool copiesMayBeDropped = false;
    };

    // Sound events of the desktop theme for a capture and a picked colour.
    static constexpr char captureSound[] = "screen-capture";
    static constexpr char colorSound[] = "message";
    static constexpr double toastDuration = 2.0;
    // How long after a copy the clipboard is looked at again: a Wayland compositor drops a copy
    // it will not keep (no window of ours has the keyboard) within milliseconds.
    static constexpr int copyCheckMs = 300;

    CaptureCoordinator(CaptureLibraryStore& library, AppSettings& settings, Services services,
                       QObject* parent = nullptr);

    void start(const CaptureWorkflowMode& mode);

    std::function<void(const CaptureItem&, bool quickComment)> onOpenEditor;
    std::function<void(const CaptureItem&)> onShowQuickOverlay;
    std::function<void()> onCaptureCancelled;
    std::function<std::set<std::uint32_t>()> additionalExcludedWindowIDs;

    std::set<std::uint32_t> currentExcludedWindowIDs() const;

private:
    using Action = std::function<void(std::function<void(Expected<CapturedResult>)>)>;

    void beginInteractiveCapture(SelectionMode mode, bool quickComment);
    // The window entry: the overlay's window mode, or the desktop's picker where there is one.
    void captureWindow();
    void handleOutcome(SelectionOutcome outcome, bool cursorAtStart, bool quickComment);
    void performCapture(bool quickComment, Action action);
    void finishCapture(bool quickComment, Expected<CapturedResult> result);
    void checkCopyStays();
    void captureFullscreen();
    void showError(const QString& description);
    void cancelled();
    // Marks a step of ours as running for its lifetime; when the last one ends, the request kept
    // meanwhile starts on the next turn of the event loop. Every handler of a grab runs as one.
    class Step;
    bool busy() const;
    void runQueued();

    CaptureLibraryStore& m_library;
    AppSettings& m_settings;
    Services m_services;
    // Stands for the selection task: a newer selection makes the older preparation stale.
    quint64 m_selectionGeneration = 0;
    // While a step of ours or a grab is under way (either may wait in an event loop of its own:
    // the portal's answer, the permission alert), a request that comes is kept, the newest only,
    // and started afterwards, never inside it: a flood of hot keys or --action launches cannot
    // nest until the stack overflows.
    int m_busy = 0;
    std::optional<CaptureWorkflowMode> m_queued;
    // The kept requests a newer one replaced, told when the kept one starts.
    int m_skipped = 0;
};

} // namespace quillora
