#pragma once

// Readable failure messages for the types the library tests compare. Every test file includes
// this, so that all of them print these types alike.
#include "Storage/CaptureItem.h"
#include "Support/JsonFormat.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUuid>

#include <ostream>

// Readable failure messages for the Qt types the tests compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QDateTime& date, std::ostream* out)
{
    *out << date.toUTC().toString(Qt::ISODateWithMs).toStdString();
}
inline void PrintTo(const QUuid& id, std::ostream* out)
{
    *out << id.toString().toStdString();
}
inline void PrintTo(const QImage& image, std::ostream* out)
{
    *out << "QImage " << image.width() << "x" << image.height() << " format " << int(image.format());
}

namespace quillora {
inline void PrintTo(const CaptureItem& item, std::ostream* out)
{
    *out << "{" << item.id.toString().toStdString() << ", " << JsonFormat::formatDate(item.createdAt).toStdString()
         << " (" << item.createdAt.time().msec() << " ms), " << JsonFormat::formatDate(item.updatedAt).toStdString()
         << ", \"" << item.title.toStdString() << "\", " << item.pixelWidth << "x" << item.pixelHeight << " @"
         << item.scaleFactor << (item.isPinned ? ", pinned" : "") << ", " << item.annotationCount << "/"
         << item.pinCount << "/" << item.commentCount << ", \"" << item.commentPreview.toStdString() << "\", \""
         << item.searchableComments.toStdString() << "\"}";
}
} // namespace quillora
