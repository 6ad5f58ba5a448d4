#pragma once

#include "Settings/FormSection.h"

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
    ToggleRow* addToggle(const char* objectName);

    SettingsContext& m_context;
    ToggleRow* m_launchAtLogin = nullptr;
    ToggleRow* m_playSound = nullptr;
    ToggleRow* m_openEditor = nullptr;
    ToggleRow* m_freeze = nullptr;
    ToggleRow* m_cursor = nullptr;
};

} // namespace quillora
