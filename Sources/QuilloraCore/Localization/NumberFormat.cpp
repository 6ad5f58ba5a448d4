/*
 * Formats numbers and dates through the locale of the given or active language. decimal() does the
 * shared work: percentages, factors and byte counts choose a value and precision, pass them to it,
 * and append their own sign or unit. Dates use the locale directly.
 */
#include "Localization/NumberFormat.h"

#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"

#include <cmath>
#include <limits>

namespace quillora::NumberFormat {

namespace {

AppLanguage orActive(std::optional<AppLanguage> language)
{
    return language.value_or(LocalizationManager::shared().activeLanguage());
}

// What stands between a number and its percent sign.
QString percentSpace(AppLanguage language)
{
    // Both characters are no-break spaces, which keep the sign on the same line as its number.
    switch (language) {
    case AppLanguage::fr: return QStringLiteral("\u202f");
    case AppLanguage::ru:
    case AppLanguage::es:
    case AppLanguage::de: return QStringLiteral("\u00a0");
    case AppLanguage::en:
    case AppLanguage::zh:
    case AppLanguage::pt: return QString();
    }
    return QString();
}

} // namespace

QString decimal(double value, int decimals, std::optional<AppLanguage> language)
{
    const QLocale locale = quillora::locale(orActive(language));
    QString text = locale.toString(value, 'f', decimals);
    // The guard protects whole numbers: without it 100 would be cut to 1. With two decimals, 1.50
    // becomes 1.5, and 2.00 first becomes "2." and then loses its point.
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

QString percent(double percentage, std::optional<AppLanguage> language)
{
    const AppLanguage resolved = orActive(language);
    // Nudged so 0.35 × 100 (34.999…) reads 35.
    const double whole = std::round(percentage + std::copysign(1e-9, percentage));
    return decimal(whole, 0, resolved) + percentSpace(resolved) + QLatin1Char('%');
}

QString factor(double value, std::optional<AppLanguage> language)
{
    return decimal(value, 2, language) + QChar(0x00d7);
}

QString byteCount(std::uint64_t bytes, std::optional<AppLanguage> language)
{
    struct Unit {
        L10nKey name;
        double size;
        int decimals;
    };
    // Larger counts are capped at the signed 64-bit maximum.
    constexpr std::uint64_t largest = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    const double count = double(bytes > largest ? largest : bytes);
    static constexpr Unit kilobytes{L10nKey::unitKilobytes, 1e3, 0};
    static constexpr Unit megabytes{L10nKey::unitMegabytes, 1e6, 1};
    static constexpr Unit gigabytes{L10nKey::unitGigabytes, 1e9, 2};
    // A unit is chosen by the rounded value, so 999,999 bytes read "1 MB" rather than "1,000 KB".
    const Unit* unit = &gigabytes;
    // Each test rounds to the precision its unit displays. 999,499 bytes round to 999 and stay in
    // kilobytes, while 999,500 round to 1000 and move on. Dividing by 1e5 counts tenths of a
    // megabyte, so 999,950,000 bytes reach 10000 and read as 1 GB, not 1,000 MB.
    if (std::round(count / 1e3) < 1000)
        unit = &kilobytes;
    else if (std::round(count / 1e5) < 10000)
        unit = &megabytes;
    double value = count / unit->size;
    // Sizes from 1 to 999 bytes show as 1 KB, so only an empty size reads 0.
    if (bytes > 0 && unit == &kilobytes && value < 1)
        value = 1;
    const AppLanguage resolved = orActive(language);
    return decimal(value, unit->decimals, resolved) + QLatin1Char(' ') + L10n::resolve(unit->name, resolved);
}

QString dateTime(const QDateTime& moment, std::optional<AppLanguage> language)
{
    const QLocale locale = quillora::locale(orActive(language));
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // Adds seconds when the short format lacks them: "h:mm AP" becomes "h:mm:ss AP".
    if (!timeFormat.contains(QLatin1Char('s')))
        timeFormat.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    const QDateTime local = moment.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(local.time(), timeFormat);
}

} // namespace quillora::NumberFormat
