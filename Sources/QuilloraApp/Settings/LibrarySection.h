#pragma once

#include "Settings/FormSection.h"
#include "Settings/SettingPickers.h"

#include <optional>

class QLabel;

namespace quillora {

class BorderedButton;

struct SettingsContext;

// How long unpinned captures stay, what the library occupies, clearing the unpinned captures
// and the way back to the first-run guide.
class LibrarySection final : public FormSection {
    Q_OBJECT

public:
    LibrarySection(SettingsContext& context, QWidget* parent = nullptr);

    void refresh();
    // Recomputes the summary from the library's files and entries.
    void refreshStorageSummary();
    // Deletes every unpinned capture at once (no confirmation) and reports how many went.
    void clearUnpinned();
    void dropClearMessage();

    // Empty until first computed.
    const QString& storageSummary() const { return m_storageSummary; }
    const std::optional<QString>& clearMessage() const { return m_clearMessage; }

private:
    SettingsContext& m_context;
    QString m_storageSummary;
    std::optional<QString> m_clearMessage;

    SettingPickers m_pickers;
    QLabel* m_summary = nullptr;
    QLabel* m_pinnedHint = nullptr;
    BorderedButton* m_clear = nullptr;
    QLabel* m_result = nullptr;
    QLabel* m_onboardingLabel = nullptr;
    BorderedButton* m_onboarding = nullptr;
};

} // namespace quillora
