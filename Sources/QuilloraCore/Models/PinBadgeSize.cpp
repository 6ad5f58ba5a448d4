#include "Models/PinBadgeSize.h"

namespace quillora {

QString rawValue(PinBadgeSize size)
{
    return EnumNameTable::nameOf(PinBadgeSizes::table, size);
}

std::optional<PinBadgeSize> pinBadgeSizeFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(PinBadgeSizes::table, text);
}

QString displayName(PinBadgeSize size)
{
    return QLatin1String(EnumNameTable::rowOf(PinBadgeSizes::table, size).label);
}

double diameter(PinBadgeSize size)
{
    return EnumNameTable::rowOf(PinBadgeSizes::table, size).diameter;
}

double fontSize(PinBadgeSize size)
{
    return EnumNameTable::rowOf(PinBadgeSizes::table, size).fontSize;
}

} // namespace quillora
