/*
 * Replaces the shell's editor, capture, overlay, toast, onboarding and application ports with
 * objects that open no windows. Fakes built on the same log write into one list, which shows the
 * order of calls across them. Callbacks given to the setters are kept in public members, and a
 * test calls them to play the user or the capture engine. Results and window state are public too,
 * so a test can set them before the code under test asks. The log is held by reference and must
 * outlive the fakes.
 */
#pragma once

#include "Capture/Engine/CaptureWorkflowMode.h"
#include "Capture/Panels/ToastPresenter.h"
#include "Shell/Ports/ApplicationPort.h"
#include "Shell/Ports/CapturePort.h"
#include "Shell/Ports/EditorPort.h"
#include "Shell/Ports/OnboardingPort.h"
#include "Shell/Ports/QuickOverlayPort.h"

#include <QStringList>

namespace quillora::test {

// Each fake records what it was asked, in one shared call log, so tests can check order.
struct CallLog {
    // Entries are plain text, so a test has to match their exact spelling, with flags written as 0
    // or 1.
    QStringList calls;
    void add(const QString& call) { calls.append(call); }
};

// Keeps being hidden for a capture apart from being visible: hiding sets only the hidden flag,
// leaves visible true and does not call onVisibility.
class FakeEditor final : public EditorPort {
public:
    explicit FakeEditor(CallLog& log) : m_log(log) {}
    // Logs every call but reports visibility only on the change from not visible to visible, so
    // opening twice gives two entries and one callback. With no capture and quick false the entry
    // is "editor.open - 0".
    void open(const std::optional<CaptureItem>& capture, bool quick) override
    {
        hidden = false;
        exists = true;
        m_log.add(QStringLiteral("editor.open %1 %2").arg(capture ? capture->title : QStringLiteral("-")).arg(quick));
        if (!visible) {
            visible = true;
            if (onVisibility)
                onVisibility(true);
        }
    }
    bool windowExists() const override { return exists; }
    bool isWindowActive() const override { return active; }
    std::optional<quint32> shownWindowID() const override
    {
        // All three flags matter: a window hidden for a capture still exists and counts as
        // visible, yet has no shown ID.
        return exists && visible && !hidden ? std::optional<quint32>(windowID) : std::nullopt;
    }
    bool hideTemporarilyForCapture() override
    {
        // With no visible window there is nothing to hide, so the call returns false and leaves no
        // entry.
        if (!exists || !visible)
            return false;
        m_log.add(QStringLiteral("editor.hide"));
        hidden = true;
        return true;
    }
    void restoreIfHiddenForCapture() override
    {
        // The flag is logged before it is cleared: 1 means a hidden window came back, 0 that there
        // was nothing to restore.
        m_log.add(QStringLiteral("editor.restore %1").arg(hidden));
        hidden = false;
    }
    void openFileDialog() override { m_log.add(QStringLiteral("editor.openFileDialog")); }
    void importFromPaths(const QStringList& paths, bool quick) override
    {
        // Paths are joined with commas, so /a.png and /b.png with quick true give "editor.import
        // /a.png,/b.png 1".
        m_log.add(QStringLiteral("editor.import %1 %2").arg(paths.join(QLatin1Char(','))).arg(quick));
    }
    bool importFromClipboard(bool quick) override
    {
        m_log.add(QStringLiteral("editor.importClipboard %1").arg(quick));
        return true;
    }
    // Neither the capture nor the copy mode is recorded. The result is whatever copySucceeds
    // holds.
    bool copyCaptureFromTray(const CaptureItem&, CopyMode) override
    {
        m_log.add(QStringLiteral("editor.copy"));
        return copySucceeds;
    }
    DiskSaveOutcome saveCaptureToDisk(const CaptureItem&) override
    {
        m_log.add(QStringLiteral("editor.save"));
        // Both parts of the outcome come from public fields, so a test can choose failure or a
        // save with a message.
        return {saveSucceeds, savedElsewhere};
    }
    void showToast(const Wording& message) override { m_log.add(QStringLiteral("editor.toast ") + message.text()); }
    void zoomInCanvas() override { m_log.add(QStringLiteral("editor.zoomIn")); }
    void zoomOutCanvas() override { m_log.add(QStringLiteral("editor.zoomOut")); }
    void resetCanvasZoom() override { m_log.add(QStringLiteral("editor.resetZoom")); }
    void flushBeforeQuit() override { m_log.add(QStringLiteral("editor.flush")); }
    void setOnWindowVisibilityChanged(std::function<void(bool)> callback) override
    {
        onVisibility = std::move(callback);
    }
    void setOnOpenSettings(std::function<void()> callback) override { onOpenSettings = std::move(callback); }
    void setOnTriggerCapture(std::function<void(const CaptureWorkflowMode&)> callback) override
    {
        onTriggerCapture = std::move(callback);
    }

    bool exists = false;
    bool visible = false;
    bool active = false;
    bool hidden = false;
    quint32 windowID = 41;
    bool copySucceeds = true;
    bool saveSucceeds = true;
    std::optional<Wording> savedElsewhere;
    std::function<void(bool)> onVisibility;
    std::function<void()> onOpenSettings;
    std::function<void(const CaptureWorkflowMode&)> onTriggerCapture;

private:
    CallLog& m_log;
};

// Starting a capture only leaves an entry and never finishes by itself. A test supplies the
// outcome by calling onOpenEditor, onShowQuickOverlay or onCancelled.
class FakeCapture final : public CapturePort {
public:
    explicit FakeCapture(CallLog& log) : m_log(log) {}
    void start(const CaptureWorkflowMode& mode) override
    {
        // The kind is logged as its enum number, so reordering that enum changes the text tests
        // must expect.
        m_log.add(QStringLiteral("capture.start %1 %2").arg(int(mode.kind)).arg(mode.seconds));
    }
    void setOnOpenEditor(std::function<void(const CaptureItem&, bool)> callback) override
    {
        onOpenEditor = std::move(callback);
    }
    void setOnShowQuickOverlay(std::function<void(const CaptureItem&)> callback) override
    {
        onShowQuickOverlay = std::move(callback);
    }
    void setOnCaptureCancelled(std::function<void()> callback) override { onCancelled = std::move(callback); }
    void setAdditionalExcludedWindowIDs(std::function<std::set<std::uint32_t>()> callback) override
    {
        excludedWindowIDs = std::move(callback);
    }

    std::function<void(const CaptureItem&, bool)> onOpenEditor;
    std::function<void(const CaptureItem&)> onShowQuickOverlay;
    std::function<void()> onCancelled;
    // Works the other way round from the callbacks above: calling it asks its owner for a set of
    // window IDs at that moment.
    std::function<std::set<std::uint32_t>()> excludedWindowIDs;

private:
    CallLog& m_log;
};

class FakeQuickOverlay final : public QuickOverlayPort {
public:
    explicit FakeQuickOverlay(CallLog& log) : m_log(log) {}
    // A later card replaces the callbacks of the earlier one, so a test can only press the buttons
    // of the latest card. The library store is ignored.
    void show(const CaptureItem& item, CaptureLibraryStore&, std::function<void(bool)> edit, std::function<void()> copy,
              std::function<void()> save) override
    {
        m_log.add(QStringLiteral("card.show ") + item.title);
        onEdit = std::move(edit);
        onCopy = std::move(copy);
        onSave = std::move(save);
    }
    std::optional<quint32> visibleWindowID() const override { return windowID; }

    // Showing a card does not set this. It stays empty until a test fills it in.
    std::optional<quint32> windowID;
    std::function<void(bool)> onEdit;
    std::function<void()> onCopy;
    std::function<void()> onSave;

private:
    CallLog& m_log;
};

class FakeFloatingToast final : public ToastPresenter {
public:
    explicit FakeFloatingToast(CallLog& log) : m_log(log) {}
    // The colour is dropped, and the kind goes to lastKind instead of the log. Seconds are printed
    // in short form, so 2.0 appears as "2" and 1.5 as "1.5".
    void show(const Wording& message, std::optional<QColor>, double seconds, ToastKind kind) override
    {
        m_log.add(QStringLiteral("toast %1 %2").arg(message.text()).arg(seconds));
        lastKind = kind;
    }
    std::optional<std::uint32_t> activeWindowID() const override { return std::nullopt; }
    // Holds success before the first toast too, so that value alone does not prove a toast was
    // shown.
    ToastKind lastKind = ToastKind::success;

private:
    CallLog& m_log;
};

// The name given at construction prefixes its log entries, so several windows can share a log and
// still be told apart.
class FakeWindow : public OnboardingPort {
public:
    FakeWindow(CallLog& log, QString name) : m_log(log), m_name(std::move(name)) {}
    void show() override
    {
        m_log.add(m_name + QStringLiteral(".show"));
        // Stays true after close(), so a closed window still exists and keeps its frame, while
        // isVisible() turns false.
        made = true;
        if (!visible) {
            visible = true;
            if (onVisibility)
                onVisibility(true);
        }
    }
    // Not part of the port: a test calls it to act as the user closing the window. It leaves no
    // log entry and reports false on each call, even if the window was not visible.
    void close()
    {
        visible = false;
        if (onVisibility)
            onVisibility(false);
    }
    void raise() override { m_log.add(m_name + QStringLiteral(".raise")); }
    bool exists() const override { return made; }
    bool isVisible() const override { return visible; }
    std::optional<QRect> frame() const override { return made ? std::optional<QRect>(geometry) : std::nullopt; }
    std::optional<QRect> screenAvailableGeometry() const override { return screen; }
    void move(const QPoint& topLeft) override
    {
        // Only the position changes. The size stays as geometry had it, so frame() reports the new
        // place at once.
        geometry.moveTopLeft(topLeft);
        m_log.add(QStringLiteral("%1.move %2,%3").arg(m_name).arg(topLeft.x()).arg(topLeft.y()));
    }
    void retitle() override {}
    void setOnVisibilityChanged(std::function<void(bool)> callback) override { onVisibility = std::move(callback); }
    void setOnOpenDemo(std::function<void()> callback) override { onOpenDemo = std::move(callback); }
    void setOnFinish(std::function<void()> callback) override { onFinish = std::move(callback); }
    // Leaves two entries, its own and then the one from show(), and reports visibility if the
    // window was not yet visible.
    void showScreenAccess() override
    {
        m_log.add(m_name + QStringLiteral(".showScreenAccess"));
        show();
    }

    bool made = false;
    bool visible = false;
    QRect geometry{0, 0, 560, 700};
    // Empty unless a test sets it, which stands for a window whose screen is not known.
    std::optional<QRect> screen;
    std::function<void(bool)> onVisibility;
    std::function<void()> onOpenDemo;
    std::function<void()> onFinish;

private:
    CallLog& m_log;
    QString m_name;
};

// Icon updates and activations are counted instead of logged, so they do not appear between the
// entries whose order a test compares.
class FakeApplication final : public ApplicationPort {
public:
    explicit FakeApplication(CallLog& log) : m_log(log) {}
    ActivationPolicy activationPolicy() const override { return policy; }
    void setActivationPolicy(ActivationPolicy p) override
    {
        policy = p;
        // Logged on every call, also when the policy stays the same, so repeated settings show up.
        m_log.add(p == ActivationPolicy::regular ? QStringLiteral("app.regular") : QStringLiteral("app.accessory"));
    }
    void applyAppIcon() override { ++iconApplications; }
    void activate() override { ++activations; }
    void quit() override { m_log.add(QStringLiteral("app.quit")); }

    ActivationPolicy policy = ActivationPolicy::regular;
    int iconApplications = 0;
    int activations = 0;

private:
    CallLog& m_log;
};

} // namespace quillora::test
