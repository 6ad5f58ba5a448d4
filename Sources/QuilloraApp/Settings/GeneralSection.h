#pragma once

#include "Settings/FormSection.h"

class QCheckBox;

namespace quillora {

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
    QCheckBox* addToggle(const char* objectName);

    SettingsContext& m_context;
    QCheckBox* m_launchAtLogin = nullptr;
    QCheckBox* m_playSound = nullptr;
    QCheckBox* m_openEditor = nullptr;
    QCheckBox* m_freeze = nullptr;
    QCheckBox* m_cursor = nullptr;
};

} // namespace quillora
