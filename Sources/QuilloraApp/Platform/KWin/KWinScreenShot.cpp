/*
 * Captures the desktop, an area or a window the user picks over D-Bus, while the pixels arrive
 * through a pipe beside the call. Each capture opens a PipeReader, sends its write end with the
 * options, and hands the reply to finish(), which tells the reader how many bytes to expect and
 * passes them to decode(). The blocking captures and the asynchronous pick share that path and
 * differ only in how they wait for the reply. The reader's deadline must be set before it is
 * opened, and our copies of the write end must be dropped for the end of the pipe to show.
 */
#include "Platform/KWin/KWinScreenShot.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace quillora {

namespace {

// The pixels KWin writes into the pipe, read on a thread of their own while the call runs: KWin
// may write before it answers, and a full pipe would then stall it.
class PipeReader {
public:
    // False when no pipe could be made.
    bool open()
    {
        int fds[2];
        // Close-on-exec keeps a child process from inheriting the write end, which would hold the
        // pipe open after KWin closed its own.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        m_read = fds[0];
        // The descriptor object holds a duplicate, so the original is closed right after; left
        // open, it would keep the read from ever seeing the end of the pipe.
        m_write = QDBusUnixFileDescriptor(fds[1]);
        ::close(fds[1]);
        // The thread gets the descriptor and deadline by value, so a setDeadline() after this has
        // no effect on it. The wanted size is shared instead, because it becomes known only while
        // the thread is already reading.
        m_pixels = std::async(std::launch::async, [fd = m_read, deadline = m_deadline, wanted = m_wanted] {
            return readAll(fd, deadline, *wanted);
        });
        return true;
    }
    ~PipeReader()
    {
        // The order matters: drop our write end, tell the thread to want nothing, wait for it, and
        // only then close the read end. Closing earlier could let the descriptor's number be
        // reused while the thread still polls it.
        m_write = QDBusUnixFileDescriptor();
        // An answer without pixels (a refusal) leaves the read nothing to wait for.
        *m_wanted = 0;
        // The future is not valid when open() failed or pixels() already took the result; then no
        // thread is left to wait for.
        if (m_pixels.valid()) {
            m_pixels.wait();
        }
        if (m_read >= 0) {
            ::close(m_read);
        }
    }
    void setDeadline(int ms) { m_deadline = ms; }
    const QDBusUnixFileDescriptor& writeEnd() const { return m_write; }
    // Once the call is answered with the pixels' size: the read ends when that many came or KWin
    // closed its end (copies of ours may live on in the sent message). None when the pixels did not
    // come in time or were too many.
    std::optional<QByteArray> pixels(qint64 wanted)
    {
        m_write = QDBusUnixFileDescriptor();
        *m_wanted = wanted;
        // Blocks until the thread ends, at the latest around its deadline. get() empties the
        // future, so this may be called once for each reader.
        return m_pixels.get();
    }

private:
    // Returns the bytes once the wanted count is there or the pipe ends, and none on a deadline, a
    // read error or too much data. The clock starts with the thread, so time spent waiting for
    // KWin's reply counts against the deadline too.
    static std::optional<QByteArray> readAll(int fd, int deadlineMs, const std::atomic<qint64>& wanted)
    {
        QByteArray data;
        QElapsedTimer clock;
        clock.start();
        char chunk[65536];
        for (;;) {
            const qint64 expected = wanted.load();
            // A negative count means the size is still unknown, so reading goes on. A wanted size
            // of 0 is met at once, which is how the destructor ends the loop.
            if (expected >= 0 && data.size() >= expected) {
                return data;
            }
            // The last slice shrinks to what remains: with a deadline of 10000 ms and 9990 ms
            // gone, the poll waits 10 ms, not 20.
            const qint64 left = deadlineMs - clock.elapsed();
            if (left <= 0) {
                return std::nullopt;
            }
            pollfd p{fd, POLLIN, 0};
            // Short slices: the size may become known while nothing more is coming.
            const int ready = ::poll(&p, 1, int(std::min<qint64>(left, 20)));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready < 0) {
                return std::nullopt;
            }
            // Nothing came in this slice; go round to look at the wanted size and the clock again.
            if (ready == 0) {
                continue;
            }
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return std::nullopt;
            }
            // End of the pipe. The data may be shorter than wanted; decode() compares it with the
            // stride and height.
            if (n == 0) {
                return data;
            }
            // Checked before appending, so the buffer never grows past the limit, however much is
            // written.
            if (data.size() + n > KWinScreenShot::maximumBytes) {
                return std::nullopt;
            }
            data.append(chunk, n);
        }
    }

    int m_read = -1;
    // -1 until the answer tells the size.
    std::shared_ptr<std::atomic<qint64>> m_wanted = std::make_shared<std::atomic<qint64>>(-1);
    int m_deadline = KWinScreenShot::defaultTimeoutMs;
    QDBusUnixFileDescriptor m_write;
    std::future<std::optional<QByteArray>> m_pixels;
};

// The options sent with each capture; the keys are KWin's own names and must stay as they are.
QVariantMap options()
{
    return {{QStringLiteral("include-cursor"), false},
            {QStringLiteral("include-decoration"), true},
            {QStringLiteral("native-resolution"), true}};
}

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(KWinScreenShot::service),
                                          QString::fromLatin1(KWinScreenShot::path),
                                          QString::fromLatin1(KWinScreenShot::interface), method);
}

// Turns a successful reply into a picture. The byte count is stride times height: 1080 rows at a
// stride of 7680 make 8294400 bytes. A missing stride or height counts as 0, so the read then runs
// to the end of the pipe and decode() reports what is wrong.
Expected<QImage> finish(PipeReader& reader, const QVariantMap& results)
{
    const qint64 wanted =
        results.value(QStringLiteral("stride")).toLongLong() * results.value(QStringLiteral("height")).toLongLong();
    // A size past the limit reads what comes until KWin closes, and decoding refuses it.
    const std::optional<QByteArray> pixels =
        reader.pixels(wanted > 0 && wanted <= KWinScreenShot::maximumBytes ? wanted : KWinScreenShot::maximumBytes);
    if (!pixels) {
        return Error(ErrorCode::kwinTimedOut, QStringLiteral("KWin did not write the picture"));
    }
    return KWinScreenShot::decode(results, *pixels);
}

Error noPipe()
{
    return Error(ErrorCode::kwinFailed, QStringLiteral("no pipe for KWin's picture"));
}

} // namespace

KWinScreenShot::KWinScreenShot(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {}

Expected<QImage> KWinScreenShot::workspace(int timeoutMs)
{
    return capture(call(QStringLiteral("CaptureWorkspace")), timeoutMs);
}

Expected<QImage> KWinScreenShot::area(const QRect& logical, int timeoutMs)
{
    QDBusMessage message = call(QStringLiteral("CaptureArea"));
    // QtDBus derives the argument types from the C++ types, so the casts matter: KWin's method
    // takes signed x and y but unsigned width and height.
    message << logical.x() << logical.y() << uint(logical.width()) << uint(logical.height());
    return capture(std::move(message), timeoutMs);
}

// The call and the read get the same timeout and run side by side, so together they take about one
// timeout, not two.
Expected<QImage> KWinScreenShot::capture(QDBusMessage message, int timeoutMs)
{
    PipeReader reader;
    reader.setDeadline(timeoutMs);
    if (!reader.open()) {
        return noPipe();
    }
    // The options and the pipe come last, after the arguments the caller already put into the
    // message.
    message << options() << QVariant::fromValue(reader.writeEnd());
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, timeoutMs);
    // The message holds a copy of the write end; letting it go helps the reader see the end of the
    // pipe once KWin closes.
    message = QDBusMessage();
    // On an error reply the reader's destructor ends the thread without waiting for the deadline.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return fromDBusError(reply.errorName(), reply.errorMessage());
    }
    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    return finish(reader, results);
}

void KWinScreenShot::pickWindow(Handler done, int timeoutMs)
{
    // Each pick takes a new number, and the answer compares its own with the latest to learn
    // whether it was replaced. The number rises even if no pipe can be made, so an earlier pick
    // still counts as replaced then.
    const quint64 pick = ++m_pick;
    auto reader = std::make_shared<PipeReader>();
    reader->setDeadline(timeoutMs);
    if (!reader->open()) {
        done(noPipe());
        return;
    }
    QDBusMessage message = call(QStringLiteral("CaptureInteractive"));
    // Kind 0 is a window; 1 would be a screen.
    message << 0U << options() << QVariant::fromValue(reader->writeEnd());
    // The lambda below shares ownership of the reader, which keeps the pipe and its thread alive
    // until the answer has been handled.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, timeoutMs), this);
    // A later pick replaces this one: its answer, when it comes, is dropped.
    auto handler = std::make_shared<Handler>(std::move(done));
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, pick, reader, handler](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (!*handler) {
                    return;
                }
                // Emptied before the call, so a second signal finds no handler and `done` cannot
                // run twice.
                const Handler h = std::exchange(*handler, nullptr);
                if (pick != m_pick) {
                    h(Error(ErrorCode::kwinCancelled, QStringLiteral("another pick replaced this one")));
                    return;
                }
                const QDBusPendingReply<QVariantMap> reply = *w;
                // Cleared only after the check above, so the late answer of a replaced pick leaves
                // the newer pick's id alone.
                m_pickedWindowId.clear();
                if (reply.isError()) {
                    h(fromDBusError(reply.error().name(), reply.error().message()));
                    return;
                }
                // Stored before the handler runs, so the handler can already ask pickedWindowId().
                m_pickedWindowId = reply.value().value(QStringLiteral("windowId")).toString();
                h(finish(*reader, reply.value()));
            });
}

void KWinScreenShot::windowName(const QString& windowId, std::function<void(QString app, QString title)> done)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), QStringLiteral("/KWin"),
                                       QStringLiteral("org.kde.KWin"), QStringLiteral("getWindowInfo"));
    message << windowId;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, defaultTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *w;
        // An error becomes an empty map, whose missing values turn into empty texts; `done` needs
        // no error case.
        const QVariantMap info = reply.isError() ? QVariantMap() : reply.value();
        done(info.value(QStringLiteral("resourceClass")).toString(), info.value(QStringLiteral("caption")).toString());
    });
}

// Checks the type, the size, the format and the byte count in that order before any pixel is
// touched. The result owns its pixels and is either RGB32 or premultiplied ARGB32.
Expected<QImage> KWinScreenShot::decode(const QVariantMap& results, const QByteArray& pixels)
{
    const auto bad = [](const QString& why) { return Error(ErrorCode::kwinBadImage, why); };
    if (results.value(QStringLiteral("type")).toString() != QLatin1String("raw")) {
        return bad(QStringLiteral("not raw pixels"));
    }
    bool ok[4] = {};
    const qint64 width = results.value(QStringLiteral("width")).toLongLong(&ok[0]);
    const qint64 height = results.value(QStringLiteral("height")).toLongLong(&ok[1]);
    const qint64 stride = results.value(QStringLiteral("stride")).toLongLong(&ok[2]);
    const int format = results.value(QStringLiteral("format")).toInt(&ok[3]);
    // A missing or unreadable value fails its ok flag. The upper limit also keeps the later casts
    // to int within range.
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || width <= 0 || height <= 0 || width > 32768 || height > 32768) {
        return bad(QStringLiteral("no size"));
    }
    // KWin hands 32-bit pixels; any other format would be read wrongly.
    const auto imageFormat = QImage::Format(format);
    switch (imageFormat) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied: break;
    default: return bad(QStringLiteral("format %1").arg(format));
    }
    // Rows may be padded, so the stride may exceed four bytes a pixel but not fall below: a width
    // of 1920 needs at least 7680. Bytes beyond stride times height are ignored.
    if (stride < width * 4 || stride * height > maximumBytes || pixels.size() < stride * height) {
        return bad(
            QStringLiteral("%1 bytes for %2 x %3 at stride %4").arg(pixels.size()).arg(width).arg(height).arg(stride));
    }
    // Wraps the bytes without copying them, so nothing may return this view itself.
    const QImage view(reinterpret_cast<const uchar*>(pixels.constData()), int(width), int(height), qsizetype(stride),
                      imageFormat);
    // RGB32 promises 0xFF in the fourth byte, which raw pixels need not hold.
    if (imageFormat == QImage::Format_RGB32) {
        QImage image = view.copy();
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                line[x] |= 0xFF000000U;
            }
        }
        return image;
    }
    // The view borrows the answer's bytes: a conversion to its own format would keep borrowing.
    if (imageFormat == QImage::Format_ARGB32_Premultiplied) {
        return view.copy();
    }
    // Each format still possible here differs from its target, so the conversion makes new pixels.
    // RGBX has no alpha and becomes RGB32; the others keep theirs, premultiplied.
    return view.convertToFormat(imageFormat == QImage::Format_RGBX8888 ? QImage::Format_RGB32
                                                                       : QImage::Format_ARGB32_Premultiplied);
}

Error KWinScreenShot::fromDBusError(const QString& name, const QString& message)
{
    const QString prefix = QStringLiteral("org.kde.KWin.ScreenShot2.Error.");
    if (name == prefix + QLatin1String("NoAuthorized")) {
        return Error(ErrorCode::kwinNotAuthorized, message);
    }
    if (name == prefix + QLatin1String("Cancelled")) {
        return Error(ErrorCode::kwinCancelled, message);
    }
    // These names mean that nothing on the bus answers to the service, object, interface or
    // method, as where KWin is not running or lacks the interface.
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
        return Error(ErrorCode::kwinNoService, message);
    }
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || name == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
        return Error(ErrorCode::kwinTimedOut, message);
    }
    // The unrecognised name is put into the message, since the general code alone would not tell
    // what happened.
    return Error(ErrorCode::kwinFailed, name + QLatin1String(": ") + message);
}

} // namespace quillora
