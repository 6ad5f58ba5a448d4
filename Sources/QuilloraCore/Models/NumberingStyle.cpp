#include "Models/NumberingStyle.h"

#include "Models/EnumNameTable.h"

namespace quillora {

namespace {

constexpr std::pair<NumberingStyle, const char*> kNames[] = {
    {NumberingStyle::arabic, "arabic"},
    {NumberingStyle::uppercaseLetters, "uppercaseLetters"},
    {NumberingStyle::lowercaseLetters, "lowercaseLetters"},
};

// Bijective base 26: 1 → A, 26 → Z, 27 → AA, 703 → AAA.
QString columnLabel(std::int64_t n, char first)
{
    QString letters;
    while (n > 0) {
        const std::int64_t digit = (n - 1) % 26;
        letters.prepend(QLatin1Char(char(first + digit)));
        n = (n - 1) / 26;
    }
    return letters;
}

} // namespace

QString rawValue(NumberingStyle style)
{
    return EnumNameTable::nameOf(kNames, style);
}

std::optional<NumberingStyle> numberingStyleFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(kNames, text);
}

QString displayName(NumberingStyle style)
{
    switch (style) {
    case NumberingStyle::arabic: return QStringLiteral("1, 2, 3");
    case NumberingStyle::uppercaseLetters: return QStringLiteral("A, B, C");
    case NumberingStyle::lowercaseLetters: return QStringLiteral("a, b, c");
    }
    return {};
}

QString format(NumberingStyle style, std::int64_t ordinal)
{
    const std::int64_t n = ordinal < 1 ? 1 : ordinal;
    switch (style) {
    case NumberingStyle::arabic: return QString::number(n);
    case NumberingStyle::uppercaseLetters: return columnLabel(n, 'A');
    case NumberingStyle::lowercaseLetters: return columnLabel(n, 'a');
    }
    return QString::number(n);
}

} // namespace quillora
