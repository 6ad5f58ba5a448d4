#pragma once

#include "System/GlobalHotKeyAction.h"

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
// The command line that runs the action in the running program ("quillora --action area").
QString command(GlobalHotKeyAction action);

} // namespace ActionArgument

} // namespace quillora
