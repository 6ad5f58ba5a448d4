#pragma once

#include "Platform/ClipboardItem.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillora {

// What one read of the clipboard found: the types on offer, and the bytes of those asked for.
struct ClipboardSnapshot {
    QStringList formats;
    ClipboardItem read; // the wanted types on offer that arrived, in the order offered
    bool complete = true; // false when the owner did not send everything in time
};

// The desktop clipboard (never the selection), as the copy and paste code sees it. The real
// backend is QtClipboard, reached through system(); tests pass their own.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Replaces the whole contents with the one item; true when the system accepted it.
    virtual bool write(const ClipboardItem& item) = 0;

    // The MIME types on offer, and the bytes of one of them (empty when absent).
    virtual QStringList formats() const = 0;
    virtual QByteArray data(const QString& mimeType) const = 0;
    // Any image the platform can make of the contents (none when there is none). Main thread;
    // never asks another program for its data (that comes through snapshot()).
    virtual std::optional<QImage> image() const = 0;
    // The types on offer and the bytes of those that wanted accepts, under one deadline for the
    // whole read: another program may announce data it never sends. This one: formats() and
    // data().
    virtual ClipboardSnapshot snapshot(const std::function<bool(const QString&)>& wanted) const;
    // The same read, to be run on any thread: made on the main thread, which it never keeps
    // waiting. Contents this process can hand over at once are taken now; another program's are
    // read when the function runs. This one: snapshot() now.
    virtual std::function<ClipboardSnapshot()>
    detachedSnapshot(const std::function<bool(const QString&)>& wanted) const;

    // Goes up whenever the contents change, by this process or another (X11 tells us of both),
    // so a caller can tell whether the clipboard still holds what it saw.
    virtual quint64 changeCount() const = 0;
    // True while the contents are the last ones this process wrote, so that a change made by
    // our own copy can be told from another program's. A backend that cannot tell says false.
    virtual bool holdsOwnWrite() const { return false; }

    // The process-wide real clipboard (main thread).
    static Clipboard& system();
};

} // namespace quillora
