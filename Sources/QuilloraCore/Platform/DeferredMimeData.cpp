#include "Platform/DeferredMimeData.h"

namespace quillora {

DeferredMimeData::DeferredMimeData(const ClipboardItem& item) : m_deferred(item.deferred)
{
    for (const auto& [type, bytes] : item.flavours)
        setData(type, bytes);
}

QStringList DeferredMimeData::formats() const
{
    QStringList types = QMimeData::formats();
    for (const auto& flavour : m_deferred)
        if (!types.contains(flavour.first))
            types.append(flavour.first);
    return types;
}

bool DeferredMimeData::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QVariant DeferredMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (!QMimeData::formats().contains(mimeType))
        for (const auto& [deferredType, produce] : m_deferred)
            if (deferredType == mimeType)
                return produce();
    return QMimeData::retrieveData(mimeType, type);
}

} // namespace quillora
