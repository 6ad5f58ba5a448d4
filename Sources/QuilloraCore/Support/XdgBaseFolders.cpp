/*
 * Finds the configuration folder, decoding the raw environment bytes the way QFile decodes file
 * names, and cleans a configured path.
 */
#include "Support/XdgBaseFolders.h"

#include <QDir>
#include <QFile>

namespace quillora::XdgBaseFolders {

QString configHome()
{
    const QString configured = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace quillora::XdgBaseFolders
