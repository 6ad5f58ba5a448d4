/*
 * Converts a capture's title and pin state to JSON and back, keeping an unknown pin state distinct
 * from false in both directions.
 */
#include "Storage/CaptureEntryFile.h"

#include "Support/JsonFormat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace quillora {

QByteArray CaptureEntryFile::toFileData() const
{
    QJsonObject object{{QStringLiteral("title"), title}};
    // An unknown state is left out altogether, and a missing member reads back as unknown.
    if (isPinned)
        object.insert(QStringLiteral("isPinned"), *isPinned);
    // Holds no number, so the pretty form cannot fail.
    const Expected<QByteArray> data = JsonFormat::pretty(object);
    return data ? *data : QByteArray();
}

std::optional<CaptureEntryFile> CaptureEntryFile::fromFileData(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue title = object.value(QStringLiteral("title"));
    const QJsonValue pinned = object.value(QStringLiteral("isPinned"));
    // Undefined means the member is absent. A null or a number in its place rejects the whole
    // entry instead of counting as unknown.
    if (!title.isString() || !(pinned.isUndefined() || pinned.isBool()))
        return std::nullopt;
    CaptureEntryFile entry;
    entry.title = title.toString();
    if (pinned.isBool())
        entry.isPinned = pinned.toBool();
    return entry;
}

} // namespace quillora
