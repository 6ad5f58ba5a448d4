/*
 * Turns a request into length-prefixed JSON frames and back. frames() splits a long file list and
 * uses encoded() for each part; decode() takes exactly one whole frame and refuses whatever does
 * not match the expected keys and types. Joining the parts of a split request is left to the
 * caller, guided by the continued mark.
 */
#include "Shell/InstanceRequest.h"

#include "Actions/ActionArgument.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace quillora {

namespace {

constexpr qsizetype headerSize = 4;

QString commandName(InstanceRequest::Kind kind)
{
    switch (kind) {
    case InstanceRequest::Kind::open: return QStringLiteral("open");
    case InstanceRequest::Kind::action: return QStringLiteral("action");
    case InstanceRequest::Kind::reopen: break;
    }
    return QStringLiteral("reopen");
}

} // namespace

QByteArray InstanceRequest::encoded() const
{
    // decode() checks the exact number of keys for each command, so a key added here must be
    // admitted there too, or the frame is refused.
    QJsonObject object{{QStringLiteral("command"), commandName(kind)}};
    if (kind == Kind::open)
        object.insert(QStringLiteral("paths"), QJsonArray::fromStringList(paths));
    if (kind == Kind::open && continued)
        object.insert(QStringLiteral("continued"), true);
    if (kind == Kind::action)
        object.insert(QStringLiteral("action"), action ? ActionArgument::name(*action) : QString());
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QByteArray frame(headerSize, '\0');
    // The length covers the body alone, not the header: a reopen request has a body of 20 bytes,
    // so its header is 00 00 00 14.
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    return frame + body;
}

std::optional<QList<QByteArray>> InstanceRequest::frames() const
{
    if (kind != Kind::open || paths.isEmpty())
        return QList<QByteArray>{encoded()};
    // Room for the header, the command and the continuation mark around the paths.
    constexpr qsizetype envelope = 64;
    // The fixed text of a continued part takes 46 bytes, 50 with the header, so the 64 set aside
    // are enough.
    QList<QByteArray> result;
    InstanceRequest part{Kind::open, {}, true};
    qsizetype partSize = envelope;
    // Measuring the serialised form counts escapes and UTF-8 bytes: the path /a becomes ["/a"], 6
    // bytes, and 5 are counted, for the quoted path and a comma.
    for (const QString& path : paths) {
        // The path as the JSON array holds it, with its comma.
        const qsizetype size = QJsonDocument(QJsonArray{path}).toJson(QJsonDocument::Compact).size() - 1;
        if (envelope + size > maximumMessageSize)
            return std::nullopt;
        // A part is closed only when it already holds a path, since the check above has shown that
        // this one fits an empty part.
        if (partSize + size > maximumMessageSize) {
            result.append(part.encoded());
            part.paths.clear();
            partSize = envelope;
        }
        part.paths.append(path);
        partSize += size;
    }
    // Parts are built as continued because another may follow; only here is the last one known.
    part.continued = false;
    result.append(part.encoded());
    return result;
}

std::optional<qsizetype> InstanceRequest::announcedLength(const QByteArray& buffer)
{
    if (buffer.size() < headerSize)
        return std::nullopt;
    // This is the sender's claim, not yet compared with the limit or with the bytes that have
    // arrived.
    return qsizetype(qFromBigEndian<quint32>(buffer.constData()));
}

std::optional<InstanceRequest> InstanceRequest::decode(const QByteArray& frame)
{
    const auto length = announcedLength(frame);
    // The size must match exactly, so a buffer that also holds the start of the next frame has to
    // be cut before decoding.
    if (!length || *length > maximumMessageSize || frame.size() != headerSize + *length)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(frame.mid(headerSize), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString command = object.value(QStringLiteral("command")).toString();
    InstanceRequest request;
    if (command == QLatin1String("reopen")) {
        if (object.size() != 1)
            return std::nullopt;
        return request;
    }
    if (command == QLatin1String("action")) {
        const QJsonValue name = object.value(QStringLiteral("action"));
        request.kind = Kind::action;
        request.action = ActionArgument::action(name.toString());
        if (object.size() != 2 || !name.isString() || !request.action)
            return std::nullopt;
        return request;
    }
    // Absent, the mark leaves two keys; present, it makes three and must be a boolean. A missing
    // or non-text command has become an empty string and is refused here as well.
    const QJsonValue continued = object.value(QStringLiteral("continued"));
    if (command != QLatin1String("open") || object.size() != (continued.isUndefined() ? 2 : 3)
        || !object.value(QStringLiteral("paths")).isArray() || !(continued.isUndefined() || continued.isBool()))
        return std::nullopt;
    request.kind = Kind::open;
    request.continued = continued.toBool();
    // One bad path refuses the whole request, so a caller never gets part of a frame's list.
    for (const QJsonValue& value : object.value(QStringLiteral("paths")).toArray()) {
        const QString path = value.toString();
        // No file name holds a NUL: such a path would name another file once passed to the system.
        if (!value.isString() || path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
            return std::nullopt;
        request.paths.append(path);
    }
    return request;
}

} // namespace quillora
