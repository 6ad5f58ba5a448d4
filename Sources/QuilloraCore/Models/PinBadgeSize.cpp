#include "Models/PinBadgeSize.h"

#include "Models/EnumNameTable.h"

namespace quillora {

namespace {

constexpr std::pair<PinBadgeSize, const char*> kNames[] = {
    {PinBadgeSize::small, "small"},
    {PinBadgeSize::medium, "medium"},
    {PinBadgeSize::large, "large"},
};

} // namespace

QString rawValue(PinBadgeSize size)
{
    return EnumNameTable::nameOf(kNames, size);
}

std::optional<PinBadgeSize> pinBadgeSizeFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(kNames, text);
}

QString displayName(PinBadgeSize size)
{
    switch (size) {
    case PinBadgeSize::small: return QStringLiteral("S");
    case PinBadgeSize::medium: return QStringLiteral("M");
    case PinBadgeSize::large: return QStringLiteral("L");
    }
    return {};
}

double diameter(PinBadgeSize size)
{
    switch (size) {
    case PinBadgeSize::small: return 24;
    case PinBadgeSize::medium: return 30;
    case PinBadgeSize::large: return 38;
    }
    return 30;
}

double fontSize(PinBadgeSize size)
{
    switch (size) {
    case PinBadgeSize::small: return 13;
    case PinBadgeSize::medium: return 16;
    case PinBadgeSize::large: return 20;
    }
    return 16;
}

} // namespace quillora
