#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillora {

// One clipboard item: its flavours in the order they are offered, each a MIME type and its bytes.
struct ClipboardItem {
    // Makes a flavour's bytes when a program asks for them (main thread); empty when it cannot.
    using Producer = std::function<QByteArray()>;

    QList<QPair<QString, QByteArray>> flavours;
    // Flavours offered after the others and made only on request: large encodings that most
    // pastes never ask for.
    QList<QPair<QString, Producer>> deferred;

    void add(const QString& mimeType, const QByteArray& bytes) { flavours.append({mimeType, bytes}); }
    void addDeferred(const QString& mimeType, Producer produce) { deferred.append({mimeType, std::move(produce)}); }
    QStringList mimeTypes() const
    {
        QStringList types;
        for (const auto& flavour : flavours)
            types.append(flavour.first);
        for (const auto& flavour : deferred)
            types.append(flavour.first);
        return types;
    }
    // The bytes of one flavour, made now when it is a deferred one; empty when absent.
    QByteArray bytes(const QString& mimeType) const
    {
        for (const auto& [type, data] : flavours)
            if (type == mimeType)
                return data;
        for (const auto& [type, produce] : deferred)
            if (type == mimeType)
                return produce();
        return {};
    }
};

} // namespace quillora
