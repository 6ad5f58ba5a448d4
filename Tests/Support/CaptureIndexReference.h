#pragma once

#include "Storage/CaptureIndexFile.h"

#include <QByteArray>

namespace quillora::test {

// The index read the general way, through QJsonDocument and CaptureItem::fromJson on each
// element: the reference the library's one-pass parser must agree with exactly.
CaptureIndexReadResult readIndexThroughJsonDocument(const QByteArray& data);

} // namespace quillora::test
