/*
 * Leaves the ready flavours to QMimeData's own storage and lays the deferred ones over its format
 * list and data lookup; a stored flavour wins when both have the type.
 */
#include "Platform/DeferredMimeData.h"

namespace quillora {

DeferredMimeData::DeferredMimeData(const ClipboardItem& item) : m_deferred(item.deferred)
{
    for (const auto& [type, bytes] : item.flavours)
        setData(type, bytes);
    for (const DeferredFlavour& flavour : m_deferred)
        flavour.start();
}

QStringList DeferredMimeData::formats() const
{
    QStringList types = QMimeData::formats();
    for (const DeferredFlavour& flavour : m_deferred)
        if (!types.contains(flavour.mimeType()))
            types.append(flavour.mimeType());
    return types;
}

bool DeferredMimeData::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QVariant DeferredMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    // Asks the base class, not formats(): that list also names the deferred types, so this branch
    // would never be taken.
    if (!QMimeData::formats().contains(mimeType))
        for (const DeferredFlavour& flavour : m_deferred)
            if (flavour.mimeType() == mimeType)
                return flavour.bytes();
    return QMimeData::retrieveData(mimeType, type);
}

} // namespace quillora
