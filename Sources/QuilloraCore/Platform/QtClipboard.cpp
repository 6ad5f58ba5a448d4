#include "Platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quillora {

Clipboard& Clipboard::system()
{
    static QtClipboard clipboard;
    return clipboard;
}

void QtClipboard::watch() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_watching || !clipboard)
        return;
    m_watching = true;
    QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [this] { ++m_changes; });
}

quint64 QtClipboard::changeCount() const
{
    watch();
    return m_changes;
}

bool QtClipboard::write(const ClipboardItem& item)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    watch();
    auto* mime = new QMimeData;
    for (const auto& [type, bytes] : item.flavours)
        mime->setData(type, bytes);
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return clipboard->ownsClipboard();
    const QMimeData* current = clipboard->mimeData(QClipboard::Clipboard);
    if (!current)
        return false;
    for (const auto& flavour : item.flavours)
        if (!current->hasFormat(flavour.first))
            return false;
    return true;
}

QStringList QtClipboard::formats() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return mime ? mime->formats() : QStringList();
}

QByteArray QtClipboard::data(const QString& mimeType) const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return mime ? mime->data(mimeType) : QByteArray();
}

std::optional<QImage> QtClipboard::image() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    const QImage image = clipboard->image(QClipboard::Clipboard);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace quillora
