#include "FakeStatusNotifierWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(const QString& logPath) : m_log(logPath)
{
    m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service)
{
    // An item may name itself by service or by object path on its own connection.
    const QString name = service.startsWith(QLatin1Char('/')) ? message().service() : service;
    m_items.append(name);
    m_log.write("registered " + name.toUtf8() + '\n');
    emit StatusNotifierItemRegistered(name);
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierHost(const QString&) {}
