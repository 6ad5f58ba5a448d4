#include "Shell/LaunchArguments.h"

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
        // Unknown options are not file names.
        if (!onlyFiles && argument.startsWith(QLatin1Char('-')))
            continue;
        // File managers may pass file URLs for %F.
        if (argument.startsWith(QLatin1String("file://")))
            argument = QUrl(argument).toLocalFile();
        if (argument.isEmpty())
            continue;
        result.files.append(QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(argument)));
    }
    return result;
}

InstanceRequest LaunchArguments::request() const
{
    if (files.isEmpty())
        return {};
    return {InstanceRequest::Kind::open, files};
}

} // namespace quillora
