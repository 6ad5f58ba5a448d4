#pragma once

#include "Storage/CaptureItem.h"
#include "Support/Expected.h"

#include <QByteArray>
#include <QList>

namespace quillora {

// What reading "index.json" gave: the entries that read, in file order, and what did not.
struct CaptureIndexReadResult {
    QList<CaptureItem> items;
    // Array elements that were no readable entry and were left out.
    int skippedEntries = 0;
    // The text is no whole JSON array: the items are the entries read whole before the point
    // where it stopped being one (none when it never began as one), the rest is lost.
    bool unreadable = false;

    // Anything in the file that the items do not hold.
    bool lostSomething() const { return unreadable || skippedEntries > 0; }
};

// The library's index file: a JSON array with one object per capture, in list order.
namespace CaptureIndexFile {

// Reads the entries one by one: an entry that does not read (CaptureItem::fromJson's rules) is
// skipped, not the whole file. Text that is no whole JSON array reads as unreadable, with the
// entries before the damage.
CaptureIndexReadResult read(const QByteArray& data);

// Writes the entries straight from the list, byte for byte what JsonFormat::pretty writes for
// the array of their toJson() objects (sorted members, four-space indent, "/" escaped) without
// building a JSON document first. Fails like pretty on a non-finite scale factor.
Expected<QByteArray> write(const QList<CaptureItem>& items);

} // namespace CaptureIndexFile
} // namespace quillora
