#include "Storage/TemporaryExportName.h"

#include "Storage/LibraryFolder.h"

namespace quillora::TemporaryExportName {

namespace {

int utf8Length(char32_t code)
{
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// The longest leading part of the text, whole code points only, within the byte budget.
QString truncatedToUtf8Bytes(const QString& text, int budget)
{
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const QChar unit = text[end];
        const bool pair = unit.isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        // A lone surrogate becomes U+FFFD in UTF-8: three bytes.
        const int bytes = pair ? 4 : unit.isSurrogate() ? 3 : utf8Length(unit.unicode());
        if (used + bytes > budget)
            break;
        used += bytes;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

} // namespace

QString fileName(const QString& title, const QUuid& id)
{
    const QString prefix = QStringLiteral("Quillora-");
    const QString suffix = QLatin1Char('-') + LibraryFolder::idText(id).left(6) + QStringLiteral(".png");
    QString cleaned = title;
    cleaned.replace(QLatin1Char('/'), QLatin1Char('-'));
    cleaned.replace(QLatin1Char(':'), QLatin1Char('-'));
    const int budget = maxFileNameBytes - int(prefix.size() + suffix.size());
    return prefix + truncatedToUtf8Bytes(cleaned, budget) + suffix;
}

} // namespace quillora::TemporaryExportName
