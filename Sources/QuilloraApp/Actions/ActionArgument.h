#pragma once

#include "Actions/GlobalHotKeyAction.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillora {

// The names `quillora --action NAME` takes, one per action a desktop without global shortcuts
// for us binds to a command instead. Clipboard editing has no name: it needs no shortcut there.
namespace ActionArgument {

// "area" → captureArea, "quick-comment" → quickCommentArea, …; none for any other text.
std::optional<GlobalHotKeyAction> action(const QString& name);
// The name of an action, or "" for one without a name.
QString name(GlobalHotKeyAction action);
// Every name, in the actions' declaration order.
QStringList names();
// How a desktop's shortcut starts this program: "quillora" when PATH finds this very program
// (`onPath`, the canonical path PATH gives for "quillora", empty when none), otherwise the
// canonical path of the running program, in single quotes when it holds a character a shell
// or a desktop's command field would read otherwise.
QString program(const QString& runningProgram, const QString& onPath);
// The command line that runs the action in the running program ("quillora --action area"); ""
// for an action without a name.
QString command(GlobalHotKeyAction action, const QString& program);

} // namespace ActionArgument

} // namespace quillora
