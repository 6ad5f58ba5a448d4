#pragma once

#include "Platform/KWin/KWinScreenShot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <atomic>
#include <optional>
#include <thread>
#include <unistd.h>

namespace quillora::test {

// How the fake KWin answers one call.
struct KWinAnswer {
    // The picture written into the pipe; its size and format go into the answer.
    QImage image;
    // Bytes of padding after each row (KWin's stride may exceed the row).
    int padding = 0;
    // The answer's bytes cut to this many; -1 writes them all.
    qint64 cutTo = -1;
    // Written before the reply goes out (KWin may do that), else after it from a thread of its own.
    bool writeBeforeReply = false;
    // The pipe is kept open and never written: a KWin that stalls.
    bool neverClose = false;
    // A D-Bus error instead of an answer.
    QString errorName;
    // The answer's "type"; KWin says "raw".
    QString type = QStringLiteral("raw");
    // The format the answer names, when not the picture's own.
    std::optional<QImage::Format> format;
    // The interactive pick answers after this long (the user choosing).
    int delayMs = 0;
    // The picked window's id in the answer, as KWin names a window it took; none when empty.
    QString windowId;
};

// KWin's own object (/KWin, org.kde.KWin) as far as a window's name: what getWindowInfo tells
// of each window it knows, an empty map for others.
class FakeKWinWindows : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin")
public:
    QMap<QString, QVariantMap> windows;
    QStringList asked;

public slots:
    QVariantMap getWindowInfo(const QString& id)
    {
        asked.append(id);
        return windows.value(id);
    }
};

// org.kde.KWin.ScreenShot2 as KWin serves it: raw pixels into the caller's pipe, size and format in
// the answer. Lives on a thread of its own, since the workspace shot waits without an event loop.
class FakeKWinScreenShot : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.ScreenShot2")
    Q_PROPERTY(uint Version READ version)
public:
    explicit FakeKWinScreenShot(QDBusConnection bus) : m_bus(std::move(bus)) {}
    ~FakeKWinScreenShot() override
    {
        for (std::thread& t : m_writers) {
            t.join();
        }
        for (int fd : m_kept) {
            ::close(fd);
        }
    }

    uint version() const { return 4; }

    KWinAnswer answer;
    std::atomic<int> workspaceCalls = 0;
    std::atomic<int> interactiveCalls = 0;
    std::atomic<int> areaCalls = 0;
    QRect lastArea;
    QVariantMap lastOptions;
    uint lastKind = 99;

public slots:
    QVariantMap CaptureWorkspace(const QVariantMap& options, const QDBusUnixFileDescriptor& pipe,
                                 const QDBusMessage& message)
    {
        ++workspaceCalls;
        lastOptions = options;
        return serve(answer, pipe, message);
    }
    QVariantMap CaptureArea(int x, int y, uint width, uint height, const QVariantMap& options,
                            const QDBusUnixFileDescriptor& pipe, const QDBusMessage& message)
    {
        ++areaCalls;
        lastOptions = options;
        lastArea = QRect(x, y, int(width), int(height));
        return serve(answer, pipe, message);
    }
    QVariantMap CaptureInteractive(uint kind, const QVariantMap& options, const QDBusUnixFileDescriptor& pipe,
                                   const QDBusMessage& message)
    {
        ++interactiveCalls;
        lastOptions = options;
        lastKind = kind;
        message.setDelayedReply(true);
        const KWinAnswer a = answer;
        QTimer::singleShot(a.delayMs, this, [this, a, pipe, message] {
            QDBusMessage reply = message.createReply();
            const QVariantMap results = serve(a, pipe, message);
            if (a.errorName.isEmpty()) {
                reply << results;
                m_bus.send(reply);
            }
        });
        return {};
    }

private:
    QVariantMap serve(const KWinAnswer& a, const QDBusUnixFileDescriptor& pipe, const QDBusMessage& message)
    {
        if (!a.errorName.isEmpty()) {
            message.setDelayedReply(true);
            m_bus.send(message.createErrorReply(a.errorName, QStringLiteral("refused by the fake")));
            return {};
        }
        const int fd = ::dup(pipe.fileDescriptor());
        if (a.neverClose) {
            m_kept.push_back(fd);
            return results(a);
        }
        QByteArray bytes;
        const qsizetype row = a.image.width() * 4;
        for (int y = 0; y < a.image.height(); ++y) {
            bytes.append(reinterpret_cast<const char*>(a.image.constScanLine(y)), row);
            bytes.append(QByteArray(a.padding, '\x7f'));
        }
        if (a.cutTo >= 0) {
            bytes.truncate(a.cutTo);
        }
        const auto write = [fd, bytes] {
            qsizetype done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                if (n <= 0) {
                    break;
                }
                done += n;
            }
            ::close(fd);
        };
        if (a.writeBeforeReply) {
            // A picture larger than the pipe's buffer blocks here until the caller reads.
            write();
        } else {
            m_writers.emplace_back(write);
        }
        return results(a);
    }

    static QVariantMap results(const KWinAnswer& a)
    {
        QVariantMap map{{QStringLiteral("type"), a.type},
                        {QStringLiteral("width"), uint(a.image.width())},
                        {QStringLiteral("height"), uint(a.image.height())},
                        {QStringLiteral("stride"), uint(a.image.width() * 4 + a.padding)},
                        {QStringLiteral("format"), uint(a.format.value_or(a.image.format()))},
                        {QStringLiteral("scale"), 1.0}};
        if (!a.windowId.isEmpty()) {
            map.insert(QStringLiteral("windowId"), a.windowId);
        }
        return map;
    }

    QDBusConnection m_bus;
    std::vector<std::thread> m_writers;
    std::vector<int> m_kept;
};

} // namespace quillora::test
