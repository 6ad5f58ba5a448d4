/*
 * Writes pin numbers as digits or letters and supplies the sample text for each style.
 */
#include "Models/NumberingStyle.h"

namespace quillora {

namespace {

// Bijective base 26: 1 → A, 26 → Z, 27 → AA, 703 → AAA.
QString columnLabel(std::int64_t n, char first)
{
    QString letters;
    while (n > 0) {
        // There is no zero digit, hence the n - 1: 28 gives digit 1 (B), then n = 1 gives digit 0
        // (A), so "AB".
        const std::int64_t digit = (n - 1) % 26;
        letters.prepend(QLatin1Char(char(first + digit)));
        n = (n - 1) / 26;
    }
    return letters;
}

} // namespace

QString displayName(NumberingStyle style)
{
    return QLatin1String(EnumNameTable::rowOf(NumberingStyles::table, style).sample);
}

QString format(NumberingStyle style, std::int64_t ordinal)
{
    // Without this, zero or a negative number would give an empty letter label.
    const std::int64_t n = ordinal < 1 ? 1 : ordinal;
    switch (style) {
    case NumberingStyle::arabic: return QString::number(n);
    case NumberingStyle::uppercaseLetters: return columnLabel(n, 'A');
    case NumberingStyle::lowercaseLetters: return columnLabel(n, 'a');
    }
    return QString::number(n);
}

} // namespace quillora
