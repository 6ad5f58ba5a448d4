#include "Platform/Portal/PortalScreenshot.h"

#include "Platform/Portal/PortalNames.h"
#include "Platform/Portal/PortalReply.h"
#include "Platform/Portal/PortalShotPlace.h"
#include "Storage/ImageImportService.h"
#include "Support/BackgroundTask.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>

namespace quillora {

PortalScreenshot::PortalScreenshot(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this,
            [this] { finish(Error(ErrorCode::screenshotTimedOut, QStringLiteral("the portal did not answer"))); });
}

void PortalScreenshot::listen(const QString& requestPath)
{
    if (requestPath == m_requestPath) {
        return;
    }
    if (!m_requestPath.isEmpty()) {
        m_bus.disconnect(QString::fromLatin1(Portal::service), m_requestPath,
                         QString::fromLatin1(Portal::requestInterface), QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
    }
    m_requestPath = requestPath;
    m_bus.connect(QString::fromLatin1(Portal::service), m_requestPath, QString::fromLatin1(Portal::requestInterface),
                  QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
}

void PortalScreenshot::take(bool interactive, Handler done, int timeoutMs)
{
    if (m_done) {
        finish(Error(ErrorCode::screenshotCancelled, QStringLiteral("replaced by a newer request")));
    }
    m_done = std::move(done);
    ++m_request;
    m_reading = false;
    m_requestedAt = QDateTime::currentDateTimeUtc();
    const QString token =
        QStringLiteral("quillora%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    // Listen before asking: the answer may come before the call returns.
    listen(Portal::requestPath(m_bus, token));
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(Portal::service), QString::fromLatin1(Portal::path),
                                       QString::fromLatin1(Portal::screenshotInterface), QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), interactive);
    options.insert(QStringLiteral("modal"), true);
    call << QString() << options;
    m_timeout.start(timeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (!m_done) {
            return;
        }
        if (reply.isError()) {
            finish(Error(ErrorCode::screenshotNoPortal, reply.error().message()));
            return;
        }
        // Portals older than the handle token answer on a path of their own choosing.
        listen(reply.value().path());
    });
}

Expected<QImage> PortalScreenshot::takeAndWait(bool interactive, int timeoutMs)
{
    std::optional<Expected<QImage>> result;
    QEventLoop loop;
    take(
        interactive,
        [&](Expected<QImage> r) {
            result = std::move(r);
            loop.quit();
        },
        timeoutMs);
    if (!result) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return std::move(*result);
}

void PortalScreenshot::onResponse(uint response, const QVariantMap& results)
{
    if (!m_done || m_reading) {
        return;
    }
    if (response != 0)
        PortalShotPlace::removeEmptyLeftovers(m_requestedAt);
    if (response == 1) {
        finish(Error(ErrorCode::screenshotCancelled, QStringLiteral("the request was refused")));
        return;
    }
    if (response != 0) {
        finish(Error(ErrorCode::screenshotFailed, QStringLiteral("the portal answered %1").arg(response)));
        return;
    }
    // The file may hold a picture as large as the caps: it is read and decoded on a worker, and
    // its answer goes to the request still waiting for it, not to one that replaced it.
    m_reading = true;
    m_timeout.stop();
    BackgroundTask::run(
        this, [results, requestedAt = m_requestedAt] { return readAnswer(results, requestedAt); },
        [this, request = m_request](Expected<QImage> image) {
            if (request == m_request && m_reading) {
                finish(std::move(image));
            }
        });
}

Expected<QImage> PortalScreenshot::readAnswer(const QVariantMap& results, const QDateTime& requestedAt)
{
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (!uri.isValid() || !uri.isLocalFile()) {
        // GNOME's answer to a shot of nothing (no window in front) names no file, though its
        // backend made an empty one.
        PortalShotPlace::removeEmptyLeftovers(requestedAt);
        return Error(ErrorCode::screenshotNotAFile, QStringLiteral("not a local file: %1").arg(uri.toString()));
    }
    const QString path = uri.toLocalFile();
    // Bounded by the bytes read, not the size the file system reports, and decoded under the
    // same pixel limits as every other image reaching the program.
    const Expected<QByteArray> bytes = ImageImportService::readFile(path, maximumFileBytes);
    if (!bytes) {
        if (bytes.error().is(ErrorCode::importTooLarge)) {
            return Error(ErrorCode::screenshotTooLarge, QStringLiteral("%1 is too large").arg(path));
        }
        return Error(ErrorCode::screenshotUnreadable, QStringLiteral("cannot read %1").arg(path));
    }
    Expected<ImportedImage> image = ImageImportService::decode(*bytes, QString());
    const bool tooLarge = !image && image.error().is(ErrorCode::importTooLarge);
    // Only a picture the portal wrote for this request, in its own place, is removed, or the
    // empty file it leaves when its shot failed (GNOME's, of a window gone); a file that holds
    // something else is no picture of the portal's.
    if ((image || tooLarge || bytes->isEmpty()) && PortalShotPlace::madeForRequest(path, requestedAt)) {
        QFile::remove(path);
    }
    if (tooLarge) {
        return Error(ErrorCode::screenshotTooLarge, QStringLiteral("%1 is too large").arg(path));
    }
    if (!image) {
        return Error(ErrorCode::screenshotUndecodable, QStringLiteral("%1 is no image").arg(path));
    }
    return std::move(image).value().image;
}

void PortalScreenshot::finish(Expected<QImage> result)
{
    m_timeout.stop();
    m_reading = false;
    if (!m_done) {
        return;
    }
    Handler done = std::move(m_done);
    m_done = nullptr;
    done(std::move(result));
}

} // namespace quillora
