/*
 * Reads a capture index by parsing the whole JSON document first and then converting each array
 * element on its own, so a bad entry is only counted as skipped.
 */
#include "Support/CaptureIndexReference.h"

#include "Storage/CaptureItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace quillora::test {

CaptureIndexReadResult readIndexThroughJsonDocument(const QByteArray& data)
{
    CaptureIndexReadResult result;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Valid JSON with another root, such as {}, is unreadable too; [] is readable and empty.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        result.unreadable = true;
        return result;
    }
    for (const QJsonValue& element : document.array()) {
        Expected<CaptureItem> item = CaptureItem::fromJson(element);
        if (item)
            result.items.append(std::move(item).value());
        else
            ++result.skippedEntries;
    }
    return result;
}

} // namespace quillora::test
