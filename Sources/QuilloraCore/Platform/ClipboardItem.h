#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace quillora {

// One clipboard item: its flavours in the order they are offered, each a MIME type and its bytes.
struct ClipboardItem {
    QList<QPair<QString, QByteArray>> flavours;

    void add(const QString& mimeType, const QByteArray& bytes) { flavours.append({mimeType, bytes}); }
    QStringList mimeTypes() const
    {
        QStringList types;
        for (const auto& flavour : flavours)
            types.append(flavour.first);
        return types;
    }
};

} // namespace quillora
