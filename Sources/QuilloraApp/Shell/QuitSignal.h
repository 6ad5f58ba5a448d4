#pragma once

#include <QObject>

class QSocketNotifier;

namespace quillora {

// Turns SIGTERM, SIGINT and SIGHUP (a session logout, a service manager, Ctrl+C or the terminal
// closing) into a signal on the event loop, through a self-pipe, so quitting always runs the same
// flush.
class QuitSignal final : public QObject {
    Q_OBJECT

public:
    explicit QuitSignal(QObject* parent = nullptr);
    ~QuitSignal() override;

    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    void quitRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace quillora
