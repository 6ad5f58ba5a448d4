#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillora {

// What a capture's "<ID>_entry.json" keeps beside its files of what otherwise only the index
// knows, so that a rebuild without the index still finds it: an object with "isPinned" and
// "title". Written with the capture and at each pin change; a capture that has none (made by an
// older version) is left to its index entry.
struct CaptureEntryFile {
    // None when the pin state is not known: a rebuild found no trustworthy entry to take it from,
    // and retention leaves the capture alone until the user pins or unpins it.
    std::optional<bool> isPinned;
    QString title;

    // The largest file read: titles are the user's own text.
    static constexpr qint64 maxBytes = qint64(1) << 20;

    QByteArray toFileData() const;
    // None unless the data are an object whose "title" is a string and whose "isPinned", when
    // present, is a boolean; other members are ignored.
    static std::optional<CaptureEntryFile> fromFileData(const QByteArray& data);

    friend bool operator==(const CaptureEntryFile&, const CaptureEntryFile&) = default;
};

} // namespace quillora
