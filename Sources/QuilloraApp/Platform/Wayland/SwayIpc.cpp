/*
 * Exchanges one message with sway per call: ask() opens a connection of its own, sends the framed
 * request, blocks until the answer is in and parses it, so nothing outlives a call. Each wait has
 * its own timeoutMs, so a slow exchange may take several times that. The other functions supply
 * the socket path and work out the focused output and the pointer from an answer fetched earlier.
 */
#include "Platform/Wayland/SwayIpc.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>

#include <cstring>

namespace quillora::SwayIpc {

namespace {

// Seven bytes with the terminating zero; the six letters alone go over the wire, hence the
// separate length.
constexpr char magic[] = "i3-ipc";
constexpr std::size_t magicLength = 6;
// A tree of a few hundred windows is well below this.
constexpr quint32 maximumAnswer = 16 * 1024 * 1024;

// The socket hands over whatever has arrived, so the read repeats until `length` bytes are in. A
// length of 0 succeeds at once, as for an answer without a body.
bool readExactly(QLocalSocket& socket, char* into, qint64 length)
{
    qint64 done = 0;
    while (done < length) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs)) {
            return false;
        }
        const qint64 n = socket.read(into + done, length - done);
        if (n < 0) {
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

std::optional<QJsonDocument> ask(const QString& socketPath, std::uint32_t type, const QByteArray& payload)
{
    if (socketPath.isEmpty()) {
        return std::nullopt;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        return std::nullopt;
    }
    // Header "i3-ipc", payload length and type in the host's byte order.
    char header[magicLength + 8];
    std::memcpy(header, magic, magicLength);
    const quint32 request[2] = {quint32(payload.size()), type};
    std::memcpy(header + magicLength, request, sizeof request);
    socket.write(header, sizeof header);
    socket.write(payload);
    // waitForBytesWritten() is also false when nothing was left to write, so it is a failure only
    // with bytes still queued.
    if (!socket.waitForBytesWritten(timeoutMs) && socket.bytesToWrite() > 0) {
        return std::nullopt;
    }
    if (!readExactly(socket, header, sizeof header) || std::memcmp(header, magic, magicLength) != 0) {
        return std::nullopt;
    }
    quint32 answer[2];
    std::memcpy(answer, header + magicLength, sizeof answer);
    // Checked before the allocation below, which takes its size from the answer.
    if (answer[1] != type || answer[0] > maximumAnswer) {
        return std::nullopt;
    }
    QByteArray body(static_cast<qsizetype>(answer[0]), Qt::Uninitialized);
    if (!readExactly(socket, body.data(), body.size())) {
        return std::nullopt;
    }
    return QJsonDocument::fromJson(body);
}

QString sessionSocket()
{
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        return {};
    }
    return qEnvironmentVariable("SWAYSOCK");
}

std::optional<QRect> focusedOutput(const QJsonDocument& outputs)
{
    for (const QJsonValue& value : outputs.array()) {
        const QJsonObject output = value.toObject();
        // An output without an `active` key counts as active.
        if (!output.value(QStringLiteral("focused")).toBool() || !output.value(QStringLiteral("active")).toBool(true)) {
            continue;
        }
        const QJsonObject r = output.value(QStringLiteral("rect")).toObject();
        const QRect rect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                         r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
        if (!rect.isEmpty()) {
            return rect;
        }
    }
    return std::nullopt;
}

// With the focused output 1920x1080 at (0, 0), a reported (2500, 300) lies outside it and becomes
// (959, 539).
QPoint pointerOn(QPoint reported, const std::optional<QRect>& focusedOutput)
{
    if (!focusedOutput || focusedOutput->contains(reported)) {
        return reported;
    }
    return focusedOutput->center();
}

} // namespace quillora::SwayIpc
