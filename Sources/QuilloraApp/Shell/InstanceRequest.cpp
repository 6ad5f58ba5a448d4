#include "Shell/InstanceRequest.h"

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
    return kind == InstanceRequest::Kind::open ? QStringLiteral("open") : QStringLiteral("reopen");
}

} // namespace

QByteArray InstanceRequest::encoded() const
{
    QJsonObject object{{QStringLiteral("command"), commandName(kind)}};
    if (kind == Kind::open)
        object.insert(QStringLiteral("paths"), QJsonArray::fromStringList(paths));
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QByteArray frame(headerSize, '\0');
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    return frame + body;
}

std::optional<qsizetype> InstanceRequest::announcedLength(const QByteArray& buffer)
{
    if (buffer.size() < headerSize)
        return std::nullopt;
    return qsizetype(qFromBigEndian<quint32>(buffer.constData()));
}

std::optional<InstanceRequest> InstanceRequest::decode(const QByteArray& frame)
{
    const auto length = announcedLength(frame);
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
    if (command != QLatin1String("open") || object.size() != 2 || !object.value(QStringLiteral("paths")).isArray())
        return std::nullopt;
    request.kind = Kind::open;
    for (const QJsonValue& value : object.value(QStringLiteral("paths")).toArray()) {
        const QString path = value.toString();
        if (!value.isString() || path.isEmpty() || !QDir::isAbsolutePath(path))
            return std::nullopt;
        request.paths.append(path);
    }
    return request;
}

} // namespace quillora
