#pragma once

#include "Actions/GlobalHotKeyAction.h"
#include "HotKeys/ShortcutGuide.h"
#include "Theme/AppThemeMode.h"

#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quillora {

class Card;
class PresetCard;
class ShortcutCommandList;
class StepHeader;
class SymbolView;

// Step 2 of the guide: the shortcut preset (the program's own keys, or the desktop's Print
// keys) and the interface theme. Where the desktop lets no program bind keys, the commands to
// bind in its keyboard settings take the presets' place.
class ShortcutsAndThemeStep final : public QWidget {
    Q_OBJECT

public:
    // A guide without commands: the presets; `copyText` copies a command (the clipboard took it or not).
    ShortcutsAndThemeStep(bool canOpenShortcutSettings, ShortcutGuide guide,
                          std::function<bool(const QString&)> copyText, QWidget* parent = nullptr);

    // Shows the presets, or the guide's commands in their place; the desktop's binding may
    // answer after the step was built. A refresh() gives the texts.
    void setGuide(ShortcutGuide guide);
    void refresh(bool usedSystemPreset, AppThemeMode theme, const std::set<GlobalHotKeyAction>& failed, double scale);

    PresetCard* defaultPresetCard() const { return m_defaultPreset; }
    PresetCard* systemPresetCard() const { return m_systemPreset; }
    QWidget* hintRow() const { return m_hintRow; }
    QPushButton* keyboardSettingsLink() const { return m_link; }
    // None where the presets show.
    ShortcutCommandList* commandList() const { return m_commands; }
    Card* themeButton(AppThemeMode mode) const { return m_themes.at(mode).card; }

signals:
    void defaultPresetClicked();
    void systemPresetClicked();
    void openKeyboardSettingsClicked();
    void themeClicked(quillora::AppThemeMode mode);

private:
    struct ThemeButton {
        Card* card;
        SymbolView* symbol;
        QLabel* name;
    };

    bool m_canOpenShortcutSettings;
    std::function<bool(const QString&)> m_copyText;
    StepHeader* m_header;
    QLabel* m_hotkeysTitle;
    // What "1-2-3" and the theme names mean, under the headings where they first appear.
    QLabel* m_oneTwoThree;
    PresetCard* m_defaultPreset;
    PresetCard* m_systemPreset;
    QWidget* m_hintRow;
    QLabel* m_hint;
    QPushButton* m_link;
    ShortcutCommandList* m_commands = nullptr;
    QVBoxLayout* m_shortcutsColumn = nullptr;
    QLabel* m_themeTitle;
    QLabel* m_themeHint;
    std::map<AppThemeMode, ThemeButton> m_themes;
};

} // namespace quillora
