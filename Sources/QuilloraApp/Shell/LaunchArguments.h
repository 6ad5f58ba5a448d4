#pragma once

#include "Shell/InstanceRequest.h"

#include <QStringList>

namespace quillora {

// What the command line asks: a login launch ("--autostart"), an action to run ("--action NAME"
// or "--action=NAME"), and files to open, made absolute against the folder the program was
// started in so a running instance can open them.
struct LaunchArguments {
    bool autostart = false;
    QStringList files;
    std::optional<GlobalHotKeyAction> action;
    // Set when "--action" came without a name or with one that names no action: the text given.
    std::optional<QString> unknownAction;

    // arguments[0] is the program; Qt has taken its own options out already.
    static LaunchArguments parse(const QStringList& arguments, const QString& workingDirectory);
    // What a second launch hands over: its action, else its files, else a request to come forward.
    InstanceRequest request() const;
};

} // namespace quillora
