#pragma once

#include "Support/Error.h"
#include "Support/Expected.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QVariantMap>

#include <functional>

namespace quillora {

// KWin's own screenshot interface (org.kde.KWin.ScreenShot2). KWin writes raw pixels into a pipe
// it is handed and answers with their size and format; it serves only programs whose installed
// desktop entry names the interface in X-KDE-DBUS-Restricted-Interfaces, and shows no dialog.
class KWinScreenShot : public QObject {
    Q_OBJECT
public:
    static constexpr char service[] = "org.kde.KWin";
    static constexpr char path[] = "/org/kde/KWin/ScreenShot2";
    static constexpr char interface[] = "org.kde.KWin.ScreenShot2";
    static constexpr int defaultTimeoutMs = 10000;
    // The user picks at their own pace; a pick left open longer is given up.
    static constexpr int pickTimeoutMs = 10 * 60 * 1000;
    // Beyond any desktop of today's screens (16384 x 16384 x 4 bytes); a larger answer is refused.
    static constexpr qint64 maximumBytes = 1024LL * 1024 * 1024;

    using Handler = std::function<void(Expected<QImage>)>;

    explicit KWinScreenShot(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Every screen in one picture at the highest scale, spanning the screens' bounding box. Waits
    // for KWin without running the event loop, so nothing re-enters meanwhile.
    Expected<QImage> workspace(int timeoutMs = defaultTimeoutMs);
    // A rectangle of the desktop in global logical pixels, at its screen's scale; waits the same
    // way, so it serves a stream's own thread too.
    Expected<QImage> area(const QRect& logical, int timeoutMs = defaultTimeoutMs);
    // The window the user clicks, with its decoration; `done` is called exactly once, on this
    // thread. A second pick while one runs ends the first as cancelled.
    void pickWindow(Handler done, int timeoutMs = pickTimeoutMs);
    // KWin's id of the window the last pick answered with; empty where KWin named none.
    const QString& pickedWindowId() const { return m_pickedWindowId; }
    // Asks KWin (org.kde.KWin.getWindowInfo) for the window's application and title: `done` gets
    // them, or empty texts where KWin does not say. Called once, on this thread.
    void windowName(const QString& windowId, std::function<void(QString app, QString title)> done);

    // The picture of one answer: its size and format from `results`, its pixels from `pixels`
    // (public for tests).
    static Expected<QImage> decode(const QVariantMap& results, const QByteArray& pixels);
    // The error KWin's D-Bus error name stands for.
    static Error fromDBusError(const QString& name, const QString& message);

private:
    // Sends a capture call with the options and the pipe added, and reads its picture.
    Expected<QImage> capture(QDBusMessage message, int timeoutMs);

    QDBusConnection m_bus;
    quint64 m_pick = 0;
    QString m_pickedWindowId;
};

} // namespace quillora
