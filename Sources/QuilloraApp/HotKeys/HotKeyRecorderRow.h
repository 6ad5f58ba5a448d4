#pragma once

#include "Actions/GlobalHotKeyAction.h"
#include "HotKeys/HotKeyRecorderButton.h"
#include "Preferences/LookEvents.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QKeyEvent;
class QLabel;
class QToolButton;

namespace quillora {

class AppSettings;
class HotKeyManager;
class HotKeyRecordingAction;

// One global shortcut in the settings window: the action's name, a warning when its shortcut
// collides with another action's or was refused by the session, a button that shows the
// shortcut and records a new one from the next key press, and a clear button.
//
// While a row records, the action hot keys are off (HotKeyManager::suspendActionsForRecording)
// and an application-wide key filter takes every key press: Escape cancels, Backspace or
// Delete alone clears, an acceptable shortcut is stored through the settings, anything else
// beeps. Recording ends, and the hot keys come back, when the row is hidden (its window closed
// or hidden) or destroyed. `settings` and `hotKeys` must outlive the row.
class HotKeyRecorderRow final : public QWidget, public LookFollower {
    Q_OBJECT

public:
    HotKeyRecorderRow(GlobalHotKeyAction action, AppSettings& settings, HotKeyManager& hotKeys,
                      HotKeyRecordingAction& recordingAction, QWidget* parent = nullptr);
    ~HotKeyRecorderRow() override;

    GlobalHotKeyAction action() const { return m_action; }
    bool isRecording() const;
    // Whether this row's key filter is installed; it may lag behind the shared value briefly.
    bool holdsKeyMonitor() const { return m_monitorInstalled; }

    HotKeyRecorderButton* recorderButton() const { return m_recorder; }
    QToolButton* clearButton() const { return m_clear; }
    // The warning text shown under the name, or "" when there is none.
    QString warningText() const;

    void applyLook() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startRecording();
    void stopRecording();
    void cleanupMonitor(bool resumeHotKeys);
    void onRecordingActionChanged(std::optional<GlobalHotKeyAction> value);
    void disappear();
    void handleKey(const QKeyEvent& event);
    void refresh();

    GlobalHotKeyAction m_action;
    AppSettings& m_settings;
    HotKeyManager& m_hotKeys;
    QPointer<HotKeyRecordingAction> m_recordingAction;
    bool m_monitorInstalled = false;

    QLabel* m_name = nullptr;
    QWidget* m_warning = nullptr;
    QLabel* m_warningIcon = nullptr;
    QLabel* m_warningLabel = nullptr;
    HotKeyRecorderButton* m_recorder = nullptr;
    QToolButton* m_clear = nullptr;
};

} // namespace quillora
