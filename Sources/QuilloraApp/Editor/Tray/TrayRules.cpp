#include "Editor/Tray/TrayRules.h"

#include "Theme/QuilUIScale.h"

#include <QRegularExpression>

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

QList<TrayBadgeFace> trayBadgeFaces(const TrayBadges& badges)
{
    QList<TrayBadgeFace> faces;
    if (badges.tall)
        faces.append({TrayBadgeKind::tall, QStringLiteral("arrow.up.and.down"), QString()});
    if (badges.pinned)
        faces.append({TrayBadgeKind::pinned, QStringLiteral("pin.fill"), QString()});
    if (badges.commentCount)
        faces.append(
            {TrayBadgeKind::comments, QStringLiteral("text.bubble.fill"), QString::number(*badges.commentCount)});
    else if (badges.pinCount)
        faces.append({TrayBadgeKind::pinCount, QString(), QLatin1Char('#') + QString::number(*badges.pinCount)});
    return faces;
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

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// The longest start of `head` in whole words that fits before "…" and `tail`; none when not even
// its first word does. A word cut in its middle reads as another word.
std::optional<QString> fitHead(const QString& head, const QString& tail, double room,
                               const std::function<double(const QString&)>& advance)
{
    for (qsizetype n = head.size(); n > 0; --n) {
        if (n < head.size() && !head[n].isSpace())
            continue;
        const QString kept = head.left(n).trimmed();
        if (kept.isEmpty())
            break;
        if (advance(kept + ellipsis + tail) <= room)
            return kept + ellipsis + tail;
    }
    return std::nullopt;
}

QString elidedInMiddle(const QString& text, double room, const std::function<double(const QString&)>& advance)
{
    // Drop characters from the middle outwards until both ends and "…" fit.
    for (qsizetype keep = text.size() - 1; keep > 0; --keep) {
        qsizetype front = (keep + 1) / 2;
        if (front > 0 && text[front - 1].isHighSurrogate())
            ++front;
        qsizetype back = keep - front;
        if (back > 0 && text[text.size() - back].isLowSurrogate())
            --back;
        const QString candidate = text.left(front).trimmed() + ellipsis + text.right(back).trimmed();
        if (advance(candidate) <= room)
            return candidate;
    }
    return ellipsis;
}

} // namespace

QString elidedTrayCaption(const QString& caption, double room, const std::function<double(const QString&)>& advance)
{
    if (advance(caption) <= room)
        return caption;
    static const QRegularExpression timeOfDay(QStringLiteral(
        "((?<![\\d./-])\\d{1,4}[./-]\\d{1,2}(?:[./-]\\d{1,4})?\\.?\\s+)?\\b\\d{1,2}:\\d{2}(:\\d{2})?\\b"));
    QRegularExpressionMatch last;
    for (QRegularExpressionMatchIterator it = timeOfDay.globalMatch(caption); it.hasNext();)
        last = it.next();
    if (last.hasMatch() && last.capturedStart() > 0) {
        // From the date on when it fits, else from the time on.
        const qsizetype fromDate = last.capturedStart();
        const qsizetype fromTime = last.capturedStart(1) >= 0 ? last.capturedEnd(1) : fromDate;
        for (const qsizetype start : {fromDate, fromTime}) {
            const QString tail = QLatin1Char(' ') + caption.mid(start).trimmed();
            if (const std::optional<QString> fitted = fitHead(caption.left(start), tail, room, advance))
                return *fitted;
        }
        // Without its start rather than with half a word of it.
        for (const qsizetype start : {fromDate, fromTime}) {
            const QString tail = ellipsis + caption.mid(start).trimmed();
            if (advance(tail) <= room)
                return tail;
        }
    }
    return elidedInMiddle(caption, room, advance);
}

} // namespace quillora
