#pragma once

#include "Storage/CaptureIndexFile.h"

#include <QByteArray>

namespace quillora::CaptureIndexParser {

// Reads "index.json" in one pass straight into entries, without a JSON document in between.
// Gives exactly what QJsonDocument::fromJson followed by CaptureItem::fromJson on each element
// gives: the same accepted text (Qt's number, string and nesting rules included), the same
// values, the same entries skipped (the tests and the fuzz target check it against that read).
// Where Qt refuses the whole text, the entries read whole before the point of damage are kept.
CaptureIndexReadResult parse(const QByteArray& data);

} // namespace quillora::CaptureIndexParser
