#pragma once

#include "Localization/L10nKey.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// What a copy puts on the clipboard: the comments card image, one rich item, the image now and the
// comments later, the image alone, or the comments alone.
enum class CopyMode { bakedCard, richPaste, twoStepPaste, imageOnly, commentsOnly };

namespace CopyModes {
inline constexpr std::array<CopyMode, 5> allCases = {
    CopyMode::bakedCard, CopyMode::richPaste, CopyMode::twoStepPaste, CopyMode::imageOnly, CopyMode::commentsOnly};
} // namespace CopyModes

// The case name: also the stored form and the id.
QString rawValue(CopyMode mode);
std::optional<CopyMode> copyModeFromRawValue(const QString& text);

L10nKey nameKey(CopyMode mode);
L10nKey shortLabelKey(CopyMode mode);
L10nKey subtitleKey(CopyMode mode);

// Texts in the active language (main thread): the name for pickers and menus, a label for tight
// controls, and a one-line explanation.
QString displayName(CopyMode mode);
QString shortLabel(CopyMode mode);
QString subtitle(CopyMode mode);

} // namespace quillora
