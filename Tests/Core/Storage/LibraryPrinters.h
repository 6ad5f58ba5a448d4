#pragma once

// Readable failure messages for the types the library tests compare. Every test file includes
// this, so that all of them print these types alike.
#include "Storage/CaptureItem.h"
#include "Support/JsonFormat.h"

#include <ostream>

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
