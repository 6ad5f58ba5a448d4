#pragma once

#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <mutex>

namespace quillora::test {

// What the fake KWin was asked, in order: "load NAME", "run NAME: SOURCE", "unload NAME".
class KWinScriptingLog {
public:
    void add(const QString& line)
    {
        const std::lock_guard lock(m_mutex);
        m_lines.append(line);
    }
    QStringList lines() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

// One loaded script, at /ID as KWin 5 keeps it: reads its file when it runs, as KWin does.
class FakeKWinScript : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")
public:
    FakeKWinScript(QString file, QString name, KWinScriptingLog& log, QObject* parent)
        : QObject(parent)
        , m_file(std::move(file))
        , m_name(std::move(name))
        , m_log(log)
    {
    }

public slots:
    void run()
    {
        QFile file(m_file);
        m_log.add(QStringLiteral("run %1: %2")
                      .arg(m_name, file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                                  : QStringLiteral("(no file)")));
    }

private:
    QString m_file;
    QString m_name;
    KWinScriptingLog& m_log;
};

// org.kde.kwin.Scripting at /Scripting. Lives on a thread of its own: the client waits for its
// answers without an event loop.
class FakeKWinScripting : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
public:
    explicit FakeKWinScripting(QDBusConnection bus) : m_bus(std::move(bus)) {}

    KWinScriptingLog log;

public slots:
    int loadScript(const QString& file, const QString& name)
    {
        log.add(QStringLiteral("load ") + name);
        const int id = m_next++;
        m_bus.registerObject(QStringLiteral("/%1").arg(id), new FakeKWinScript(file, name, log, this),
                             QDBusConnection::ExportAllSlots);
        return id;
    }
    bool unloadScript(const QString& name)
    {
        log.add(QStringLiteral("unload ") + name);
        return true;
    }

private:
    QDBusConnection m_bus;
    int m_next = 0;
};

} // namespace quillora::test
