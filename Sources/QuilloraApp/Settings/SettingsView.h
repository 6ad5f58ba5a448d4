#pragma once

#include "Localization/AppLanguage.h"
#include "Preferences/LookEvents.h"
#include "Settings/SettingsContext.h"

#include <QWidget>

#include <memory>

class QScrollArea;

namespace quillora {

class AppearanceSection;
class CommentsSection;
class GeneralSection;
class HotKeyManager;
class HotkeysSection;
class LibrarySection;
class SavingSection;

// The whole content of the settings window: one scrolling form of six sections that edit the
// shared settings directly (no Apply step), show what the library occupies and clear it.
class SettingsView final : public QWidget, public LookFollower {
    Q_OBJECT

public:
    // The form's smallest size; a look whose rows cannot narrow that far widens it.
    static constexpr QSize baseMinimum{540, 580};

    SettingsView(AppSettings& settings, CaptureLibraryStore& library, HotKeyManager& hotKeys, SettingsServices services,
                 QWidget* parent = nullptr);
    ~SettingsView() override;

    HotKeyRecordingAction& recordingAction() const { return *m_recordingAction; }
    const QString& storageSummary() const;
    const std::optional<QString>& clearMessage() const;
    void refreshStorageSummary();

    AppearanceSection* appearance() const { return m_appearance; }
    GeneralSection* general() const { return m_general; }
    CommentsSection* comments() const { return m_comments; }
    SavingSection* saving() const { return m_saving; }
    LibrarySection* library() const { return m_library; }
    HotkeysSection* hotkeys() const { return m_hotkeys; }
    QScrollArea* scrollArea() const { return m_scroll; }

    void applyLook() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshAll();
    // Builds the Hotkeys section again on the guide read afresh: the desktop's binding answered
    // (or was refused) after the window was built.
    void followShortcutGuide();
    void onLanguagePreferenceChanged();

    HotKeyRecordingAction* m_recordingAction;
    std::unique_ptr<SettingsContext> m_context;
    QScrollArea* m_scroll = nullptr;
    AppearanceSection* m_appearance = nullptr;
    GeneralSection* m_general = nullptr;
    CommentsSection* m_comments = nullptr;
    SavingSection* m_saving = nullptr;
    LibrarySection* m_library = nullptr;
    HotkeysSection* m_hotkeys = nullptr;
    bool m_refreshing = false;
    // The language the storage summary was last built in.
    AppLanguage m_summaryLanguage;
};

} // namespace quillora
