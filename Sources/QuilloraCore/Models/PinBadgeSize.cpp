/*
 * Reads the label, diameter and font size of a preset badge size from its table row, so the three
 * stay together.
 */
#include "Models/PinBadgeSize.h"

namespace quillora {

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
