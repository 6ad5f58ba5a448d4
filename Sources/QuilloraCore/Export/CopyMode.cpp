#include "Export/CopyMode.h"

#include "Localization/L10n.h"
#include "Models/EnumNameTable.h"

namespace quillora {

namespace {

constexpr std::pair<CopyMode, const char*> kNames[] = {
    {CopyMode::bakedCard, "bakedCard"},
    {CopyMode::richPaste, "richPaste"},
    {CopyMode::twoStepPaste, "twoStepPaste"},
    {CopyMode::imageOnly, "imageOnly"},
    {CopyMode::commentsOnly, "commentsOnly"},
};

struct ModeKeys {
    CopyMode mode;
    L10nKey name;
    L10nKey shortLabel;
    L10nKey subtitle;
};

constexpr ModeKeys kKeys[] = {
    {CopyMode::bakedCard, L10nKey::copyModeBakedCardName, L10nKey::copyModeBakedCardShort,
     L10nKey::copyModeBakedCardSubtitle},
    {CopyMode::richPaste, L10nKey::copyModeRichPasteName, L10nKey::copyModeRichPasteShort,
     L10nKey::copyModeRichPasteSubtitle},
    {CopyMode::twoStepPaste, L10nKey::copyModeTwoStepPasteName, L10nKey::copyModeTwoStepPasteShort,
     L10nKey::copyModeTwoStepPasteSubtitle},
    {CopyMode::imageOnly, L10nKey::copyModeImageOnlyName, L10nKey::copyModeImageOnlyShort,
     L10nKey::copyModeImageOnlySubtitle},
    {CopyMode::commentsOnly, L10nKey::copyModeCommentsOnlyName, L10nKey::copyModeCommentsOnlyShort,
     L10nKey::copyModeCommentsOnlySubtitle},
};

const ModeKeys& keysOf(CopyMode mode)
{
    for (const ModeKeys& row : kKeys)
        if (row.mode == mode)
            return row;
    return kKeys[0];
}

} // namespace

QString rawValue(CopyMode mode)
{
    return EnumNameTable::nameOf(kNames, mode);
}

std::optional<CopyMode> copyModeFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(kNames, text);
}

L10nKey nameKey(CopyMode mode)
{
    return keysOf(mode).name;
}

L10nKey shortLabelKey(CopyMode mode)
{
    return keysOf(mode).shortLabel;
}

L10nKey subtitleKey(CopyMode mode)
{
    return keysOf(mode).subtitle;
}

QString displayName(CopyMode mode)
{
    return L10n::t(nameKey(mode));
}

QString shortLabel(CopyMode mode)
{
    return L10n::t(shortLabelKey(mode));
}

QString subtitle(CopyMode mode)
{
    return L10n::t(subtitleKey(mode));
}

} // namespace quillora
