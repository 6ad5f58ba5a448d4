#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace quillora::ByteCountFormat {

// A file size in decimal units, only KB, MB or GB ("0 KB", "12 KB", "3.4 MB", "1.25 GB"):
// whole kilobytes, one decimal for megabytes, two for gigabytes, trailing zeros dropped, the
// number in the locale's form. A count that is not zero never shows as "0 KB". Counts above the
// largest signed 64-bit number are formatted as that number.
QString format(std::uint64_t bytes, const QLocale& locale = QLocale());

} // namespace quillora::ByteCountFormat
