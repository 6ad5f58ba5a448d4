#pragma once

#include "Export/CopyMode.h"
#include "Localization/L10nKey.h"
#include "Storage/CaptureItem.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace quillora {

// The four sizes of the tray that follow the interface scale, in points.
struct TraySizes {
    double listHeight = 0;
    double searchWidth = 0;
    double cardWidth = 0;
    double thumbnailHeight = 0;
};
TraySizes traySizes(double uiScale);

// Which badges a card shows, left to right.
struct TrayBadges {
    bool tall = false;
    bool pinned = false;
    // The comment count when at least one comment; else the pin count when at least one pin.
    std::optional<std::int64_t> commentCount;
    std::optional<std::int64_t> pinCount;
    friend bool operator==(const TrayBadges&, const TrayBadges&) = default;
};
TrayBadges trayBadges(const CaptureItem& item);

// What one badge shows: a white symbol (none when empty), then a text (none when empty).
enum class TrayBadgeKind { tall, pinned, comments, pinCount };
struct TrayBadgeFace {
    TrayBadgeKind kind = TrayBadgeKind::tall;
    QString symbol;
    QString text;
    friend bool operator==(const TrayBadgeFace&, const TrayBadgeFace&) = default;
};
// The badges left to right; the pin count is a text ("#3"), so it never looks like the pinned badge.
QList<TrayBadgeFace> trayBadgeFaces(const TrayBadges& badges);

enum class TrayMenuAction { copyCard, copyRich, copyImage, copyComments, togglePin, duplicate, remove };
// One entry of a card's context menu; no action: a separator.
struct TrayMenuEntry {
    std::optional<TrayMenuAction> action;
    std::optional<L10nKey> title;
    bool destructive = false;
};
QList<TrayMenuEntry> trayContextMenu(const CaptureItem& item);
// The copy mode a copy entry stands for; none for the other entries.
std::optional<CopyMode> copyModeOf(TrayMenuAction action);

// A drag carries an image: comments-only becomes the card.
CopyMode dragOutCopyMode(CopyMode defaultMode);

// The empty list's text: the library is empty, or the filter and search hide everything.
L10nKey trayEmptyStateKey(bool libraryIsEmpty);
// The comment preview when there is one, else the title.
QString trayCardCaption(const CaptureItem& item);
// The caption as it fits `lines` lines of `room` by the width function `advance`, broken between
// words. A caption that ends in a date and time (a capture's default title) keeps them whole, since
// they tell two captures apart: the words before them go first, from the end, marked by "…"
// ("Screenshot…" / "25.12.2026 19:26:29"), and when not even that fits, the time alone
// ("…19:26:29"). Any other caption keeps whole words from its start and end around "…"
// ("Change…Publish"). A word is cut only when it alone is wider than a line.
QStringList fittedTrayCaption(const QString& caption, double room, int lines,
                              const std::function<double(const QString&)>& advance);

} // namespace quillora
