#include "Editor/Tray/TrayRules.h"

#include "Theme/QuilUIScale.h"

#include <algorithm>

namespace quillora {

TraySizes traySizes(double uiScale)
{
    using QuilUIScale::scaledDimension;
    return {scaledDimension(124, uiScale, 0.94, 1.28), scaledDimension(220, uiScale, 0.95, 1.25),
            scaledDimension(136, uiScale, 0.94, 1.25), scaledDimension(74, uiScale, 0.94, 1.22)};
}

TrayBadges trayBadges(const CaptureItem& item)
{
    TrayBadges badges;
    badges.tall = 2 * item.pixelWidth < item.pixelHeight;
    badges.pinned = item.isPinned;
    if (item.commentCount >= 1)
        badges.commentCount = item.commentCount;
    else if (item.pinCount >= 1)
        badges.pinCount = item.pinCount;
    return badges;
}

QList<TrayMenuEntry> trayContextMenu(const CaptureItem& item)
{
    QList<TrayMenuEntry> entries{
        {TrayMenuAction::copyCard, L10nKey::trayContextCopyCard},
        {TrayMenuAction::copyRich, L10nKey::trayContextCopyRich},
        {TrayMenuAction::copyImage, L10nKey::trayContextCopyImage},
    };
    if (item.commentCount >= 1)
        entries.append({TrayMenuAction::copyComments, L10nKey::trayContextCopyComments});
    entries.append(TrayMenuEntry{});
    entries.append({TrayMenuAction::togglePin, item.isPinned ? L10nKey::trayContextUnpin : L10nKey::trayContextPin});
    entries.append({TrayMenuAction::duplicate, L10nKey::trayContextDuplicate});
    entries.append(TrayMenuEntry{});
    entries.append({TrayMenuAction::remove, L10nKey::trayContextDelete, true});
    return entries;
}

std::optional<CopyMode> copyModeOf(TrayMenuAction action)
{
    switch (action) {
    case TrayMenuAction::copyCard: return CopyMode::bakedCard;
    case TrayMenuAction::copyRich: return CopyMode::richPaste;
    case TrayMenuAction::copyImage: return CopyMode::imageOnly;
    case TrayMenuAction::copyComments: return CopyMode::commentsOnly;
    case TrayMenuAction::togglePin:
    case TrayMenuAction::duplicate:
    case TrayMenuAction::remove: return std::nullopt;
    }
    return std::nullopt;
}

CopyMode dragOutCopyMode(CopyMode defaultMode)
{
    return defaultMode == CopyMode::commentsOnly ? CopyMode::bakedCard : defaultMode;
}

double dragOutScale(ExportScaleMode mode, double captureScale)
{
    return mode == ExportScaleMode::compact1x ? 1.0 : std::max(captureScale, 1.0);
}

L10nKey trayEmptyStateKey(bool libraryIsEmpty)
{
    return libraryIsEmpty ? L10nKey::trayEmptyLibrary : L10nKey::trayEmptySearch;
}

QString trayCardCaption(const CaptureItem& item)
{
    return item.commentPreview.isEmpty() ? item.title : item.commentPreview;
}

} // namespace quillora
