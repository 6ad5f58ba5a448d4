#pragma once

#include "Platform/ClipboardItem.h"

#include <QMimeData>

namespace quillora {

// The clipboard's contents for one item: its ready flavours stored as given, its deferred ones
// offered by type and begun off the main thread as soon as the item is set. Qt asks on the main
// thread, once per request: the first request for a deferred flavour waits for it, every later
// one is answered at once with the same shared bytes. They go when the item is replaced.
class DeferredMimeData final : public QMimeData {
    Q_OBJECT

public:
    explicit DeferredMimeData(const ClipboardItem& item);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QList<DeferredFlavour> m_deferred;
};

} // namespace quillora
