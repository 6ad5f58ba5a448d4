/*
 * Turns what lies under the pointer, an annotation or bare canvas, into a flat list of menu
 * entries. The two cases do not mix: a hit returns before the document's resets are considered.
 */
#include "Editor/Canvas/CanvasContextMenu.h"

#include "Localization/L10n.h"
#include "Models/RedactMode.h"

namespace quillora::CanvasContextMenu {

QList<Entry> entries(const std::optional<AnnotationItem>& hit, const AnnotationDocumentState& state)
{
    QList<Entry> list;
    if (hit) {
        if (const auto* redact = hit->kind.as<AnnotationKind::Redact>()) {
            // The entry whose mode equals the redaction's own is checked, and the raw mode travels
            // along so the choice can be told apart without its translated title.
            for (RedactMode mode : RedactModes::allCases)
                list.append({Action::setRedactMode, L10n::t(L10nKey::canvasContextMode, {{"mode", displayName(mode)}}),
                             rawValue(mode), mode == redact->mode});
            list.append({Action::separator, QString(), QString(), false});
        }
        list.append({Action::duplicate, L10n::t(L10nKey::canvasContextDuplicate), QString(), false});
        list.append({Action::remove, L10n::t(L10nKey::canvasContextDelete), QString(), false});
        return list;
    }
    if (state.cropRect)
        list.append({Action::resetCrop, L10n::t(L10nKey::canvasContextResetCrop), QString(), false});
    // Independent of the crop test, so both resets can be listed together.
    if (!state.canvasExpansion.isEmpty())
        list.append({Action::resetExpansion, L10n::t(L10nKey::canvasContextResetExpansion), QString(), false});
    return list;
}

} // namespace quillora::CanvasContextMenu
