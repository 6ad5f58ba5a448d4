#pragma once

#include "Localization/AppLanguage.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace quillora {

// Numbers, percentages, sizes and dates as the interface language writes them: its decimal
// separator, its space before "%" and its unit names, whatever the desktop's own locale is.
// Without a language, the active one.
namespace NumberFormat {

// At most `decimals` fraction digits, trailing zeros dropped: "1,5" in French, "1.500" in German.
QString decimal(double value, int decimals, std::optional<AppLanguage> language = std::nullopt);
// A whole percentage: "100%" in English, "100 %" in French and German.
QString percent(double percentage, std::optional<AppLanguage> language = std::nullopt);
// A magnification: "1,5×" in German.
QString factor(double value, std::optional<AppLanguage> language = std::nullopt);
// Decimal byte units: "27 KB", "27 КБ", "27 Ko".
QString byteCount(std::uint64_t bytes, std::optional<AppLanguage> language = std::nullopt);
// The short date and the time with seconds of the language: "12/24/26 4:55:30 PM", "24.12.26 16:55:30".
QString dateTime(const QDateTime& moment, std::optional<AppLanguage> language = std::nullopt);

} // namespace NumberFormat
} // namespace quillora
