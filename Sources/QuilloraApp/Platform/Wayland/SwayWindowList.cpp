#include "Platform/Wayland/SwayWindowList.h"

#include "Platform/DisplaySource.h"
#include "Platform/Wayland/NativeRegion.h"
#include "Platform/Wayland/SwayTree.h"

#include <QJsonDocument>
#include <QLocalSocket>
#include <QtEndian>

#include <cstring>

namespace quillora {

namespace {

constexpr char magic[] = "i3-ipc";
constexpr std::size_t magicLength = 6;
constexpr quint32 getTree = 4;
// A tree of a few hundred windows is well below this.
constexpr quint32 maximumAnswer = 16 * 1024 * 1024;

bool readExactly(QLocalSocket& socket, char* into, qint64 length)
{
    qint64 done = 0;
    while (done < length) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(SwayWindowList::timeoutMs)) {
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

// One get_tree exchange: header "i3-ipc", payload length and type in the host's byte order.
std::optional<QByteArray> askTree(const QString& path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(SwayWindowList::timeoutMs)) {
        return std::nullopt;
    }
    char header[magicLength + 8];
    std::memcpy(header, magic, magicLength);
    const quint32 request[2] = {0, getTree};
    std::memcpy(header + magicLength, request, sizeof request);
    socket.write(header, sizeof header);
    if (!socket.waitForBytesWritten(SwayWindowList::timeoutMs) && socket.bytesToWrite() > 0) {
        return std::nullopt;
    }
    if (!readExactly(socket, header, sizeof header) || std::memcmp(header, magic, magicLength) != 0) {
        return std::nullopt;
    }
    quint32 answer[2];
    std::memcpy(answer, header + magicLength, sizeof answer);
    if (answer[1] != getTree || answer[0] > maximumAnswer) {
        return std::nullopt;
    }
    QByteArray payload(qsizetype(answer[0]), Qt::Uninitialized);
    if (!readExactly(socket, payload.data(), payload.size())) {
        return std::nullopt;
    }
    return payload;
}

} // namespace

SwayWindowList::SwayWindowList(const DisplaySource& displays, QString socketPath, qint64 ownPid)
    : m_displays(displays)
    , m_socketPath(std::move(socketPath))
    , m_ownPid(ownPid)
{
}

std::vector<WindowRecord> SwayWindowList::windows()
{
    std::vector<WindowRecord> result;
    const std::optional<QByteArray> answer = askTree(m_socketPath);
    if (!answer) {
        return result;
    }
    const QJsonDocument tree = QJsonDocument::fromJson(*answer);
    const std::vector<DisplayInfo> displays = m_displays.displays();
    for (const SwayWindow& w : SwayTree::visibleWindows(tree.object(), m_ownPid)) {
        if (const std::optional<QRect> native = logicalToNative(displays, w.frame)) {
            result.push_back(WindowRecord{w.id, w.title, w.appName, *native});
        }
    }
    return result;
}

} // namespace quillora
