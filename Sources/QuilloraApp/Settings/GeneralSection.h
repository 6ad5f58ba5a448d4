#pragma once

#include "Settings/FormSection.h"
#include "Settings/SettingToggles.h"

namespace quillora {

class ToggleRow;
struct SettingsContext;

// Launch at login, the capture sound, the editor after a capture, the frozen selection and the
// pointer in screenshots.
class GeneralSection final : public FormSection {
    Q_OBJECT

public:
    GeneralSection(SettingsContext& context, QWidget* parent = nullptr);

    void refresh();
    // Reads the login item again (it is not observed): on showing the window.
    void refreshLaunchAtLogin();

private:
    SettingsContext& m_context;
    ToggleRow* m_launchAtLogin = nullptr;
    SettingToggles m_toggles;
};

} // namespace quillora
