#pragma once

#include "Platform/DeferredFlavour.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace quillora {

// One clipboard item: its flavours in the order they are offered, each a MIME type and its bytes.
struct ClipboardItem {
    QList<QPair<QString, QByteArray>> flavours;
    // Flavours offered after the others, each made once for the item: large encodings that most
    // pastes never ask for. Copies of the item share them.
    QList<DeferredFlavour> deferred;

    void add(const QString& mimeType, const QByteArray& bytes) { flavours.append({mimeType, bytes}); }
    void addDeferred(DeferredFlavour flavour) { deferred.append(std::move(flavour)); }
    QStringList mimeTypes() const
    {
        QStringList types;
        for (const auto& flavour : flavours)
            types.append(flavour.first);
        for (const DeferredFlavour& flavour : deferred)
            types.append(flavour.mimeType());
        return types;
    }
    // The bytes of one flavour, a deferred one made on the first request; empty when absent.
    QByteArray bytes(const QString& mimeType) const
    {
        for (const auto& [type, data] : flavours)
            if (type == mimeType)
                return data;
        for (const DeferredFlavour& flavour : deferred)
            if (flavour.mimeType() == mimeType)
                return flavour.bytes();
        return {};
    }
};

} // namespace quillora
