#pragma once

#include "Support/Error.h"
#include "Support/Expected.h"

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <QDateTime>
#include <functional>

namespace quillora {

// One request to org.freedesktop.portal.Screenshot over the session bus (or the bus given). The
// answer's file is read once through a bounded reader and removed only when it is the picture the
// portal wrote for this request, in the portal's own place (PortalShotPlace).
class PortalScreenshot : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(Expected<QImage>)>;
    static constexpr int defaultTimeoutMs = 20000;
    // Larger than any desktop of today's screens as PNG; a longer file is refused, not read.
    static constexpr qint64 maximumFileBytes = 512LL * 1024 * 1024;

    explicit PortalScreenshot(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Asks for one shot; `done` is called exactly once, on this thread, the answer's file read
    // and decoded on a worker meanwhile. Interactive lets the
    // desktop's picker choose a window or an area. A second request while one runs replaces it
    // (the first is answered with `cancelled`).
    void take(bool interactive, Handler done, int timeoutMs = defaultTimeoutMs);
    // The same, waiting in a local event loop.
    Expected<QImage> takeAndWait(bool interactive, int timeoutMs = defaultTimeoutMs);

    // The file of a successful answer, read and decoded; removed when the portal's (public for
    // tests). A worker thread: the decode waits for room in the decode budget.
    static Expected<QImage> readAnswer(const QVariantMap& results, const QDateTime& requestedAt);

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    void finish(Expected<QImage> result);
    void listen(const QString& requestPath);

    QDBusConnection m_bus;
    QTimer m_timeout;
    QString m_requestPath;
    QDateTime m_requestedAt;
    Handler m_done;
    // Counts the requests, so that a file read for one replaced meanwhile answers nobody.
    quint64 m_request = 0;
    bool m_reading = false;
};

} // namespace quillora
