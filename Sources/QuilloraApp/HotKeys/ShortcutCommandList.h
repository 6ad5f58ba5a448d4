#pragma once

#include "HotKeys/ShortcutGuide.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;

namespace quillora {

class BorderedButton;

// Where the desktop lets no program bind global keys: per action its name, the command to bind
// in the desktop's keyboard settings (selectable) and a button that copies it; below, a button
// that opens those settings where the desktop has a program for them.
class ShortcutCommandList final : public QWidget {
    Q_OBJECT

public:
    // `copyText` puts a text on the clipboard and says whether the clipboard took it.
    ShortcutCommandList(ShortcutGuide guide, bool canOpenSettings, std::function<bool(const QString&)> copyText,
                        QWidget* parent = nullptr);

    void refresh(double scale);

    QLabel* commandLabel(GlobalHotKeyAction action) const { return m_rows.at(action).command; }
    BorderedButton* copyButton(GlobalHotKeyAction action) const { return m_rows.at(action).copy; }
    BorderedButton* openSettingsButton() const { return m_openSettings; }
    QLabel* copyFailedLabel() const { return m_copyFailed; }
    QString introText() const;

signals:
    void openSettingsClicked();

private:
    struct Row {
        QLabel* name;
        QLabel* command;
        BorderedButton* copy;
    };

    void copy(GlobalHotKeyAction action);

    std::vector<ShortcutCommand> m_commands;
    QString m_configLine;
    std::function<bool(const QString&)> m_copyText;
    std::map<GlobalHotKeyAction, Row> m_rows;
    QLabel* m_intro;
    QLabel* m_copyFailed;
    BorderedButton* m_openSettings;
    // The row whose command the clipboard took last, and whether the last copy failed.
    std::optional<GlobalHotKeyAction> m_copied;
    bool m_failed = false;
    double m_scale = 1;
};

} // namespace quillora
