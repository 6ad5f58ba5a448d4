#pragma once

#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

namespace quillora::test {

// One run of the real program on a fresh home, with its own session bus and a fake tray host,
// and the ways the end-to-end tests look at it from outside: the tray menu over D-Bus, the
// library folder, the clipboard through xclip. The program's Qt warnings fail the test.
class ProgramRun {
public:
    ProgramRun();
    ~ProgramRun();

    QString home() const { return m_root.filePath(QStringLiteral("home")); }
    QString libraryFolder() const;
    QProcessEnvironment environment() const { return m_environment; }
    void setEnvironment(const QString& name, const QString& value) { m_environment.insert(name, value); }
    // What later launches run with (another session of the same user, say).
    void setEnvironment(const QProcessEnvironment& environment) { m_environment = environment; }
    QString runtimeFolder() const { return m_root.filePath(QStringLiteral("runtime")); }
    // The socket a program started with this run's environment listens on.
    QString socketPath() const { return runtimeFolder() + QStringLiteral("/quillora/instance/instance.socket"); }

    // A private session bus for this run; without it the program has none (for the XEmbed tray).
    bool startSessionBus();
    bool startWatcher();
    void markOnboardingCompleted();

    // Starts the program (another launch when one runs already: its own process is returned).
    // Its errors go to ours unless readErrors keeps them for the test to read. A wrapper command
    // (prlimit ...) runs the program when given.
    std::unique_ptr<QProcess> launch(const QStringList& arguments, const QString& workingDirectory = {},
                                     bool readErrors = false, const QStringList& wrapper = {});
    QProcess& program() { return *m_program; }
    bool startProgram(const QStringList& arguments = {}, const QStringList& wrapper = {});

    // The item the program registered with the fake watcher, once it has.
    QString waitForTrayItem(std::chrono::milliseconds limit);
    QStringList menuRows(const QString& item, const QString& click = {});

    int libraryCount() const;
    QJsonArray libraryEntries() const;
    static QImage clipboardPng();
    // The first visible window with that exact title, and its frame (x, y, width, height).
    static QString windowNamed(const QString& title);
    // The first visible window whose title matches the pattern (bytes beyond ASCII match ".").
    static QString windowMatching(const QString& pattern);
    static QRect windowGeometry(const QString& window);
    QString settingsFileText() const;

private:
    void takeErrors(QProcess& process);

    QTemporaryDir m_root;
    QString m_errors;
    QProcessEnvironment m_environment;
    QProcess m_bus;
    QProcess m_watcher;
    std::unique_ptr<QProcess> m_program;
};

// Polls a condition on the event loop until it holds or the limit runs out.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);
// Writes a PNG of one colour and gives its path back.
QString png(const QString& path, QSize size, QColor colour);
// Whether the program shows a full-screen selection panel (a 1920x1080 window of its class).
bool selectionPanelShown();

} // namespace quillora::test
