#pragma once

#include "Platform/ClipboardItem.h"

#include <QMimeData>

namespace quillora {

// The clipboard's contents for one item: its ready flavours stored as given, its deferred ones
// offered by type and made only when a program asks for them. Qt asks on the main thread.
class DeferredMimeData final : public QMimeData {
    Q_OBJECT

public:
    explicit DeferredMimeData(const ClipboardItem& item);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QList<QPair<QString, ClipboardItem::Producer>> m_deferred;
};

} // namespace quillora
