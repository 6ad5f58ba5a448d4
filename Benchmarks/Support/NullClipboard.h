#pragma once

#include "Platform/Clipboard.h"

namespace quillora::bench {

// A clipboard that takes every write and holds nothing, for measurements that must not touch the
// desktop's clipboard.
class NullClipboard final : public Clipboard {
public:
    bool write(const ClipboardItem&) override { return true; }
    QStringList formats() const override { return {}; }
    QByteArray data(const QString&) const override { return {}; }
    std::optional<QImage> image() const override { return std::nullopt; }
    quint64 changeCount() const override { return 0; }
};

} // namespace quillora::bench
