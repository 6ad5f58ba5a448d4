#pragma once

#include "Localization/L10nKey.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// How a redaction hides its area.
enum class RedactMode { pixelate, blur, solid };

namespace RedactModes {
inline constexpr std::array<RedactMode, 3> allCases = {RedactMode::pixelate, RedactMode::blur, RedactMode::solid};
} // namespace RedactModes

// The case name: also the stored form and the id.
QString rawValue(RedactMode mode);
std::optional<RedactMode> redactModeFromRawValue(const QString& text);
L10nKey l10nKey(RedactMode mode);
// The mode's name in the active language (main thread).
QString displayName(RedactMode mode);

} // namespace quillora
