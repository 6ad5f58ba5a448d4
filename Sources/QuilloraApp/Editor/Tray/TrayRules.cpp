/*
 * Holds the tray's decisions as functions of their arguments, without touching widgets or stored
 * state. A capture passes through trayBadges() and trayBadgeFaces() to become drawable badges, and
 * through trayCardCaption() and fittedTrayCaption() to become caption lines. Caption fitting tries
 * the whole text first, then a form that protects a trailing time, then whole words from both
 * ends, and cuts inside a word last. Text width comes from the caller's function, so nothing here
 * depends on a font.
 */
#include "Editor/Tray/TrayRules.h"

#include "Theme/QuilUIScale.h"

#include <QRegularExpression>

#include <algorithm>

namespace quillora {

TraySizes traySizes(double uiScale)
{
    using QuilUIScale::scaledDimension;
    // Filled by position: the order must match the fields listHeight, searchWidth, cardWidth and
    // thumbnailHeight, since a swap would still compile.
    return {scaledDimension(124, uiScale, 0.94, 1.28), scaledDimension(220, uiScale, 0.95, 1.25),
            scaledDimension(136, uiScale, 0.94, 1.25), scaledDimension(74, uiScale, 0.94, 1.22)};
}

TrayBadges trayBadges(const CaptureItem& item)
{
    TrayBadges badges;
    // Strictly more than twice as high as wide: 1000 by 2001 is tall, 1000 by 2000 is not.
    badges.tall = 2 * item.pixelWidth < item.pixelHeight;
    badges.pinned = item.isPinned;
    // At most one of the two counts is set, and comments win over pins.
    if (item.commentCount >= 1)
        badges.commentCount = item.commentCount;
    else if (item.pinCount >= 1)
        badges.pinCount = item.pinCount;
    return badges;
}

QList<TrayBadgeFace> trayBadgeFaces(const TrayBadges& badges)
{
    // The order of the appends is the order on the card, from left to right.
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
    // An entry without an action is a separator. A capture without comments gets 8 entries,
    // separators included; one with comments gets 9.
    entries.append(TrayMenuEntry{});
    entries.append({TrayMenuAction::togglePin, item.isPinned ? L10nKey::trayContextUnpin : L10nKey::trayContextPin});
    entries.append({TrayMenuAction::duplicate, L10nKey::trayContextDuplicate});
    entries.append(TrayMenuEntry{});
    entries.append({TrayMenuAction::remove, L10nKey::trayContextDelete, true});
    return entries;
}

std::optional<CopyMode> copyModeOf(TrayMenuAction action)
{
    // No default label, so a compiler that warns about unhandled enumerators points at a newly
    // added action.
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

L10nKey trayEmptyStateKey(bool libraryIsEmpty)
{
    return libraryIsEmpty ? L10nKey::trayEmptyLibrary : L10nKey::trayEmptySearch;
}

QString trayCardCaption(const CaptureItem& item)
{
    // Shared by the card and the model's tooltip, so both start from the same text.
    return item.commentPreview.isEmpty() ? item.title : item.commentPreview;
}

namespace {

const QString ellipsis = QStringLiteral("\u2026");
using Advance = std::function<double(const QString&)>;

// The words in lines of at most `room`, each line as full as it goes; none when a word alone is
// wider than a line or more lines are needed.
std::optional<QStringList> wrapped(const QStringList& words, double room, int lines, const Advance& advance)
{
    QStringList result;
    for (const QString& word : words) {
        // Fills greedily. With one unit per character and a room of 10, "ab cdefgh" (9) stays on
        // one line and "ijk" starts the next, as 13 would not fit.
        if (!result.isEmpty() && advance(result.last() + u' ' + word) <= room) {
            result.last() += u' ' + word;
            continue;
        }
        // Checked only when a new line is needed; a single word that is too wide fails the whole
        // attempt.
        if (advance(word) > room || result.size() == lines)
            return std::nullopt;
        result.append(word);
    }
    return result;
}

// `front` and `back` around "…", which ends the front's last word and either begins the back's
// first word or stands before it, apart ("Screenshot… 09:05:07").
QStringList aroundEllipsis(QStringList front, QStringList back, bool backApart = false)
{
    if (front.isEmpty() && back.isEmpty())
        return {ellipsis};
    if (front.isEmpty()) {
        back.first().prepend(ellipsis);
        return back;
    }
    front.last().append(ellipsis);
    // Joined this way, "Change" and "Publish" become the single word "Change…Publish", which must
    // then fit on one line.
    if (!back.isEmpty() && !backApart) {
        front.last().append(back.first());
        back.removeFirst();
    }
    return front + back;
}

QString elidedInMiddle(const QString& text, double room, const Advance& advance)
{
    // Drop characters from the middle outwards until both ends and "…" fit.
    for (qsizetype keep = text.size() - 1; keep > 0; --keep) {
        // The front gets the odd character: keeping 9 leaves 5 in front and 4 at the back.
        qsizetype front = (keep + 1) / 2;
        // A cut must not split a surrogate pair: the front grows to take in the second half, while
        // the back drops a half it would begin with.
        if (front > 0 && text[front - 1].isHighSurrogate())
            ++front;
        qsizetype back = keep - front;
        if (back > 0 && text[text.size() - back].isLowSurrogate())
            --back;
        const QString candidate = text.left(front).trimmed() + ellipsis + text.right(back).trimmed();
        if (advance(candidate) <= room)
            return candidate;
    }
    // Returned without measuring, so even a room narrower than the mark yields a line.
    return ellipsis;
}

qsizetype letters(const QStringList& words)
{
    // Counts UTF-16 units, without the spaces between words.
    qsizetype n = 0;
    for (const QString& w : words)
        n += w.size();
    return n;
}

// Whole words of the start and the end around "…", keeping the most letters (the start's when
// equal); none when not even one word fits.
std::optional<QStringList> wholeWordsAroundEllipsis(const QStringList& words, double room, int lines,
                                                    const Advance& advance)
{
    // More words than lines of a card can hold never fit; the search looks at the ends only.
    constexpr qsizetype reach = 24;
    std::optional<QStringList> best;
    qsizetype bestLetters = 0;
    const qsizetype n = words.size();
    // Tries up to three words at the end and always leaves out at least one word, since the mark
    // has to stand for something.
    for (qsizetype back = 0; back <= std::min<qsizetype>(3, n - 1); ++back) {
        for (qsizetype front = std::min(n - back - 1, reach); front >= 0; --front) {
            if (front + back == 0)
                break;
            const QStringList kept = aroundEllipsis(words.mid(0, front), words.mid(n - back));
            if (const std::optional<QStringList> fitted = wrapped(kept, room, lines, advance)) {
                const qsizetype count = letters(words.mid(0, front)) + letters(words.mid(n - back));
                // Strictly more, so on a tie the earlier candidate with fewer end words stays.
                if (count > bestLetters) {
                    best = fitted;
                    bestLetters = count;
                }
                // The front shrinks step by step, so the first fit is the longest for this number
                // of end words.
                break;
            }
        }
    }
    return best;
}

} // namespace

QStringList fittedTrayCaption(const QString& caption, double room, int lines, const Advance& advance)
{
    // Collapses runs of whitespace to single spaces, which lets the code below turn a character
    // position into a word index by counting spaces.
    const QString text = caption.simplified();
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {QString()};
    if (const std::optional<QStringList> whole = wrapped(words, room, lines, advance))
        return *whole;

    // Group 1 is an optional date before the time, with two or three parts separated by dots,
    // slashes or hyphens. The lookbehind keeps a date from starting in the middle of a longer
    // number.
    static const QRegularExpression timeOfDay(QStringLiteral(
        "((?<![\\d./-])\\d{1,4}[./-]\\d{1,2}(?:[./-]\\d{1,4})?\\.?\\s+)?\\b\\d{1,2}:\\d{2}(:\\d{2})?\\b"));
    QRegularExpressionMatch last;
    // The last match wins, so a time mentioned earlier in a title is not taken for its stamp.
    for (QRegularExpressionMatchIterator it = timeOfDay.globalMatch(text); it.hasNext();)
        last = it.next();
    if (last.hasMatch() && last.capturedStart() > 0) {
        // The words from the date on, and from the time on; an AM or PM stays with its time.
        const qsizetype headWords = text.left(last.capturedStart()).count(u' ');
        QStringList stamp = words.mid(headWords);
        // Index of the time within stamp: 1 when a date precedes it, else 0.
        const qsizetype time = last.capturedStart(1) >= 0 ? 1 : 0;
        static const QRegularExpression numberOrAside(QStringLiteral("[\\d(]"));
        // "9:05 PM" becomes one element that wrapped() cannot break. A following word with a digit
        // or an opening parenthesis, such as "(2)", or one longer than four characters stays
        // separate.
        if (stamp.size() > time + 1 && !stamp[time + 1].contains(numberOrAside) && stamp[time + 1].size() <= 4) {
            stamp[time] += u' ' + stamp[time + 1];
            stamp.removeAt(time + 1);
        }
        const QStringList head = words.mid(0, headWords);
        // Drops head words from the end. "Screenshot at 25.12.2026 19:26:29" first tries
        // "Screenshot…" before the stamp, then "…25.12.2026 19:26:29".
        for (qsizetype kept = head.size() - 1; kept >= 0; --kept)
            if (const auto fitted = wrapped(aroundEllipsis(head.mid(0, kept), stamp, true), room, lines, advance))
                return *fitted;
        // The stamp without a mark is slightly narrower and may fit where the marked one did not.
        if (const auto fitted = wrapped(stamp, room, lines, advance))
            return *fitted;
        if (time > 0)
            if (const auto fitted = wrapped(aroundEllipsis({}, stamp.mid(time)), room, lines, advance))
                return *fitted;
    }
    if (const std::optional<QStringList> fitted = wholeWordsAroundEllipsis(words, room, lines, advance))
        return *fitted;
    return {elidedInMiddle(text, room, advance)};
}

} // namespace quillora
