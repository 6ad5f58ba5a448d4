#include "Storage/UuidText.h"

#include <array>

namespace quillora::UuidText {

namespace {

// The value of each ASCII hexadecimal digit, -1 for every other character.
constexpr std::array<signed char, 128> hexTable = [] {
    std::array<signed char, 128> table{};
    table.fill(-1);
    for (int i = 0; i < 10; ++i)
        table['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        table['a' + i] = static_cast<signed char>(10 + i);
        table['A' + i] = static_cast<signed char>(10 + i);
    }
    return table;
}();

int hexValue(char16_t c)
{
    return c < 128 ? hexTable[c] : -1;
}

template <typename Unit>
std::optional<QUuid> parseUnits(const Unit* text, qsizetype size)
{
    if (size != 36)
        return std::nullopt;
    unsigned char bytes[16];
    int count = 0;
    for (qsizetype i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != Unit('-'))
                return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexValue(char16_t(text[i]));
        const int low = hexValue(char16_t(text[i + 1]));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[count++] = static_cast<unsigned char>(high * 16 + low);
        i += 2;
    }
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes), 16));
}

} // namespace

std::optional<QUuid> parse(QStringView text)
{
    return parseUnits(text.utf16(), text.size());
}

std::optional<QUuid> parse(QByteArrayView ascii)
{
    return parseUnits(reinterpret_cast<const unsigned char*>(ascii.data()), ascii.size());
}

} // namespace quillora::UuidText
