/*
 * Sorts the words of the command line, in one pass, into the autostart flag, an action and
 * absolute file paths; request() then reduces the result to the one message for a running
 * instance.
 */
#include "Shell/LaunchArguments.h"

#include "Actions/ActionArgument.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace quillora {

LaunchArguments LaunchArguments::parse(const QStringList& arguments, const QString& workingDirectory)
{
    LaunchArguments result;
    bool onlyFiles = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        if (!onlyFiles && argument == QLatin1String("--")) {
            onlyFiles = true;
            continue;
        }
        if (!onlyFiles && argument == QLatin1String("--autostart")) {
            result.autostart = true;
            continue;
        }
        if (!onlyFiles && (argument == QLatin1String("--action") || argument.startsWith(QLatin1String("--action=")))) {
            // "--action" has 8 characters, so a longer word is the joined form and its name starts
            // at index 9; "--action=" gives an empty name.
            const bool joined = argument.size() > 8;
            const bool present = joined || i + 1 < arguments.size();
            // Advancing i uses up the next word, even one starting with a dash, so it is not read
            // again as an option or a file.
            const QString name = joined ? argument.mid(9) : (present ? arguments.at(++i) : QString());
            result.action = ActionArgument::action(name);
            if (!result.action)
                result.unknownAction = name;
            continue;
        }
        // Unknown options are not file names.
        if (!onlyFiles && argument.startsWith(QLatin1Char('-')))
            continue;
        // File managers may pass file URLs for %F.
        if (argument.startsWith(QLatin1String("file://")))
            argument = QUrl(argument).toLocalFile();
        // An empty word, or a URL without a local path, would otherwise resolve to the working
        // folder itself.
        if (argument.isEmpty())
            continue;
        // Started in /pics/new, "../a.png" becomes /pics/a.png.
        result.files.append(QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(argument)));
    }
    return result;
}

InstanceRequest LaunchArguments::request() const
{
    // An action wins over files, which are then not handed over. The autostart flag is never part
    // of the request.
    if (action)
        return {InstanceRequest::Kind::action, {}, false, action};
    if (files.isEmpty())
        return {};
    return {InstanceRequest::Kind::open, files};
}

} // namespace quillora
