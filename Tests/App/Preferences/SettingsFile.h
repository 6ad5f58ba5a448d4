#pragma once

#include "Support/TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QUuid>
#include <QVariant>

namespace quillora::test {

// A settings file of its own for each test, optionally with hand-written INI lines under
// [General], where QSettings keeps keys without a group.
inline QString settingsFile(const QByteArray& generalLines = {})
{
    const QString dir = sandboxRoot() + QStringLiteral("/settings");
    QDir().mkpath(dir);
    const QString path = dir + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".conf");
    if (!generalLines.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("[General]\n" + generalLines + "\n");
    }
    return path;
}

// A value in INI's quoted form, as QSettings writes text holding commas or quotes.
inline QByteArray iniQuoted(const QByteArray& text)
{
    QByteArray quoted = text;
    quoted.replace("\\", "\\\\").replace("\"", "\\\"");
    return "\"" + quoted + "\"";
}

// What the file holds under a key, read afresh by a separate QSettings.
inline QVariant storedValue(const QString& path, const char* key)
{
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(QLatin1String(key));
}

} // namespace quillora::test
