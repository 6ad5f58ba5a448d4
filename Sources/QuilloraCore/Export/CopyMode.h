#pragma once

#include "Localization/L10n.h"
#include "Support/EnumNameTable.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// What a copy puts on the clipboard: the comments card image, one rich item, the image now and the
// comments later, the image alone, or the comments alone.
enum class CopyMode { bakedCard, richPaste, twoStepPaste, imageOnly, commentsOnly };

namespace CopyModes {
struct Row {
    CopyMode value;
    const char* name;
    L10nKey key;
    L10nKey shortLabelKey;
    L10nKey subtitleKey;
};
inline constexpr Row table[] = {
    {CopyMode::bakedCard, "bakedCard", L10nKey::copyModeBakedCardName, L10nKey::copyModeBakedCardShort,
     L10nKey::copyModeBakedCardSubtitle},
    {CopyMode::richPaste, "richPaste", L10nKey::copyModeRichPasteName, L10nKey::copyModeRichPasteShort,
     L10nKey::copyModeRichPasteSubtitle},
    {CopyMode::twoStepPaste, "twoStepPaste", L10nKey::copyModeTwoStepPasteName, L10nKey::copyModeTwoStepPasteShort,
     L10nKey::copyModeTwoStepPasteSubtitle},
    {CopyMode::imageOnly, "imageOnly", L10nKey::copyModeImageOnlyName, L10nKey::copyModeImageOnlyShort,
     L10nKey::copyModeImageOnlySubtitle},
    {CopyMode::commentsOnly, "commentsOnly", L10nKey::copyModeCommentsOnlyName, L10nKey::copyModeCommentsOnlyShort,
     L10nKey::copyModeCommentsOnlySubtitle},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace CopyModes

template <>
struct NameTableOf<CopyMode> {
    static constexpr const auto& rows = CopyModes::table;
};

L10nKey shortLabelKey(CopyMode mode);
L10nKey subtitleKey(CopyMode mode);

// Texts in the active language (main thread): the name for pickers and menus, a label for tight
// controls, and a one-line explanation.
QString shortLabel(CopyMode mode);
QString subtitle(CopyMode mode);

} // namespace quillora
