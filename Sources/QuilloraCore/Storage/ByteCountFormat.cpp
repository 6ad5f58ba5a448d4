#include "Storage/ByteCountFormat.h"

#include <cmath>
#include <limits>

namespace quillora::ByteCountFormat {

namespace {

struct Unit {
    const char* name;
    double size;
    int decimals;
};

// The number with at most `decimals` fraction digits and no trailing zeros.
QString formatNumber(double value, int decimals, const QLocale& locale)
{
    QString text = locale.toString(value, 'f', decimals);
    if (decimals > 0) {
        const QString point = locale.decimalPoint();
        const QString zero = locale.zeroDigit();
        while (text.endsWith(zero))
            text.chop(zero.size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

} // namespace

QString format(std::uint64_t bytes, const QLocale& locale)
{
    constexpr std::uint64_t largest = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    const double count = double(bytes > largest ? largest : bytes);
    static constexpr Unit kilobytes{"KB", 1e3, 0};
    static constexpr Unit megabytes{"MB", 1e6, 1};
    static constexpr Unit gigabytes{"GB", 1e9, 2};
    // A unit is chosen by the rounded value, so 999,999 bytes read "1 MB" rather than "1,000 KB".
    const Unit* unit = &gigabytes;
    if (std::round(count / 1e3) < 1000)
        unit = &kilobytes;
    else if (std::round(count / 1e5) < 10000)
        unit = &megabytes;
    double value = count / unit->size;
    if (bytes > 0 && unit == &kilobytes && value < 1)
        value = 1;
    return formatNumber(value, unit->decimals, locale) + QLatin1Char(' ') + QLatin1String(unit->name);
}

} // namespace quillora::ByteCountFormat
