#pragma once

#include "Support/Expected.h"
#include "Support/Size.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <cstdint>

namespace quillora {

// The library's description of one saved capture: identity, timestamps, title, image size and
// scale, pin state and a digest of its pin comments, so lists never open the capture files.
struct CaptureItem {
    // Also names the capture's files in the library folder.
    QUuid id;
    // When the capture entered the library: the list's sort key.
    QDateTime createdAt;
    // When the document was last written: the age that pruning measures.
    QDateTime updatedAt;
    QString title;
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
    // Pixels per logical point.
    double scaleFactor = 2.0;
    bool isPinned = false;
    std::int64_t annotationCount = 0;
    std::int64_t pinCount = 0;
    // Pins whose trimmed comment is not empty; the preview is the first such comment and the
    // searchable text all of them joined by single spaces.
    std::int64_t commentCount = 0;
    QString commentPreview;
    QString searchableComments;

    // Stores every field as given, except that an empty searchable text takes the preview.
    CaptureItem(QUuid id, QDateTime createdAt, QDateTime updatedAt, QString title, std::int64_t pixelWidth,
                std::int64_t pixelHeight, double scaleFactor, bool isPinned, std::int64_t annotationCount,
                std::int64_t pinCount, std::int64_t commentCount, QString commentPreview, QString searchableComments);

    // All thirteen fields.
    friend bool operator==(const CaptureItem&, const CaptureItem&) = default;

    // The size in logical points; a scale below 1 counts as 1.
    Size pointSize() const;

    // One object of the index file with all thirteen members (a non-finite scale, which has no
    // JSON form, makes the index writer fail).
    QJsonValue toJson() const;
    // The first six members are required; the others default when absent or null, and a present
    // value of the wrong type fails. An absent "searchableComments" copies "commentPreview".
    static Expected<CaptureItem> fromJson(const QJsonValue& json);
};

size_t qHash(const CaptureItem& item, size_t seed = 0);

} // namespace quillora
