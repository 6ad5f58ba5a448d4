#include "Support/SettingsLocation.h"

#include <QStandardPaths>

namespace quillora::SettingsLocation {

QString defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Quillora/Quillora.conf");
}

} // namespace quillora::SettingsLocation
