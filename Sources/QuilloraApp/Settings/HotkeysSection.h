#pragma once

#include "Actions/GlobalHotKeyAction.h"
#include "Settings/FormSection.h"

#include <map>

class QHBoxLayout;
class QLabel;

namespace quillora {

class BorderedButton;
class GradientButton;
class HotKeyRecorderRow;
class ShortcutCommandList;
struct SettingsContext;

// One recorder row per global action, sharing one recording state, and the shortcut-wide
// actions: take over the desktop's screenshot keys, open its keyboard settings, reset. Where
// the desktop lets no program bind keys, the commands to bind in its settings instead.
class HotkeysSection final : public FormSection {
    Q_OBJECT

public:
    HotkeysSection(SettingsContext& context, QWidget* parent = nullptr);

    void refresh();
    HotKeyRecorderRow* row(GlobalHotKeyAction action) const { return m_rows.at(action); }
    // None where the program binds the keys itself.
    ShortcutCommandList* commandList() const { return m_commands; }

    // Each ends a recording first.
    void applyScreenshotKeysPreset();
    void resetToDefaults();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One line while the three buttons fit; else the desktop-settings button, then also the reset
    // button, go to a second line.
    void arrangeButtons();

    SettingsContext& m_context;
    std::map<GlobalHotKeyAction, HotKeyRecorderRow*> m_rows;
    GradientButton* m_replace = nullptr;
    BorderedButton* m_desktopSettings = nullptr;
    BorderedButton* m_reset = nullptr;
    QLabel* m_instructions = nullptr;
    QWidget* m_actions = nullptr;
    QHBoxLayout* m_firstLine = nullptr;
    QHBoxLayout* m_secondLine = nullptr;
    ShortcutCommandList* m_commands = nullptr;
};

} // namespace quillora
