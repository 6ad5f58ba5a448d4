#pragma once

#include "Platform/Clipboard.h"

#include <optional>

namespace quillora::test {

// A clipboard that keeps what it is given and counts writes; it starts with a sentinel item so
// tests can tell "left untouched" from "written".
class FakeClipboard final : public Clipboard {
public:
    FakeClipboard() { contents.add(QStringLiteral("text/plain"), QByteArrayLiteral("sentinel")); }

    bool write(const ClipboardItem& item) override
    {
        ++writes;
        if (!accepts)
            return false;
        contents = item;
        ++changes;
        ownWrite = true;
        return true;
    }
    quint64 changeCount() const override { return changes; }
    bool holdsOwnWrite() const override { return ownWrite; }
    // Another program took the clipboard with this content.
    void replaceFromOutside(const ClipboardItem& item)
    {
        contents = item;
        ++changes;
        ownWrite = false;
    }
    QStringList formats() const override { return contents.mimeTypes(); }
    // Makes a deferred flavour as a pasting program's request would.
    QByteArray data(const QString& mimeType) const override
    {
        requested.append(mimeType);
        return contents.bytes(mimeType);
    }
    std::optional<QImage> image() const override { return platformImage; }

    bool holdsSentinel() const
    {
        return contents.flavours.size() == 1 && contents.flavours[0].second == QByteArrayLiteral("sentinel");
    }

    ClipboardItem contents;
    int writes = 0;
    quint64 changes = 0;
    bool ownWrite = false;
    bool accepts = true;
    std::optional<QImage> platformImage;
    // The types read through data(), in order.
    mutable QStringList requested;
};

} // namespace quillora::test
