#pragma once

#include "Shell/StatusMenuModel.h"

#include <QAction>
#include <QKeySequence>
#include <QObject>

#include <array>
#include <functional>

class QKeyEvent;

namespace quillora {

// The program's own commands, which answer on every one of its windows and in the tray menu:
// settings, open image, the editor and quit. Each is one action with its words and keys; the
// key filter runs it by its keys, the tray menus name its keys from it.
class ApplicationCommands final : public QObject {
    Q_OBJECT

public:
    using Run = std::function<void(StatusMenuCommand)>;

    static constexpr std::array<StatusMenuCommand, 4> all{StatusMenuCommand::openSettings,
                                                          StatusMenuCommand::openImageFile,
                                                          StatusMenuCommand::openEditor, StatusMenuCommand::quitApp};

    explicit ApplicationCommands(Run run, QObject* parent = nullptr);

    // The keys that run the command anywhere in the program; empty for the tray's other rows.
    static QKeySequence keys(StatusMenuCommand command);

    QAction* action(StatusMenuCommand command) const;
    // Runs the command whose keys the press is, and says whether one was. Keypad and group
    // flags do not count.
    bool trigger(const QKeyEvent& press) const;
    // The words and tooltips again, in the language now active.
    void retranslate();

private:
    std::array<QAction*, all.size()> m_actions{};
};

} // namespace quillora
