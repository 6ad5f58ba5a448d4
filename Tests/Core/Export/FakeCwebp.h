#pragma once

#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace quillora::test {

// A copy of the stand-in cwebp script, made executable, in the given folder (a checkout may not
// keep the script's executable bit).
inline QString installFakeCwebp(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("cwebp"));
    QFile::remove(path);
    QFile::copy(sourcePath(QStringLiteral("Tests/Core/Export/fake-cwebp.sh")), path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace quillora::test
