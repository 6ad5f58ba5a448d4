#include "Models/RedactMode.h"

#include "Localization/L10n.h"
#include "Models/EnumNameTable.h"

namespace quillora {

namespace {

constexpr std::pair<RedactMode, const char*> kNames[] = {
    {RedactMode::pixelate, "pixelate"},
    {RedactMode::blur, "blur"},
    {RedactMode::solid, "solid"},
};

} // namespace

QString rawValue(RedactMode mode)
{
    return EnumNameTable::nameOf(kNames, mode);
}

std::optional<RedactMode> redactModeFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(kNames, text);
}

L10nKey l10nKey(RedactMode mode)
{
    switch (mode) {
    case RedactMode::pixelate: return L10nKey::redactModePixelate;
    case RedactMode::blur: return L10nKey::redactModeBlur;
    case RedactMode::solid: return L10nKey::redactModeSolid;
    }
    return L10nKey::redactModePixelate;
}

QString displayName(RedactMode mode)
{
    return L10n::t(l10nKey(mode));
}

} // namespace quillora
