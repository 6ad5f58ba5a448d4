/*
 * Resolves the three base folders through one shared rule, returning cleaned absolute paths.
 */
#include "Support/XdgBaseDirectory.h"

#include <QDir>

namespace quillora::XdgBaseDirectory {

QString resolve(const char* variable, const QString& homeRelativeDefault)
{
    const QString value = qEnvironmentVariable(variable);
    // An unset variable reads as an empty string and fails this test, as a relative path does, so
    // both take the default.
    if (value.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + homeRelativeDefault);
}

QString dataHome()
{
    return resolve("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString configHome()
{
    return resolve("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString cacheHome()
{
    return resolve("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

} // namespace quillora::XdgBaseDirectory
