/*
 * Keeps an exported file's name and its bytes in agreement. Before encoding, resolve settles the
 * path and format from what was chosen in the save dialog; afterwards, renamedFor corrects the
 * extension if the encoder produced something else. Both read the name through formatNamedBy,
 * which looks its extension up in the lists that extensions returns.
 */
#include "Export/SaveTarget.h"

#include <QFileInfo>

namespace quillora::SaveTarget {

namespace {

// The extension after the last dot of the name itself; empty for none, for ".hidden" and "x.".
QString extensionOf(const QString& path)
{
    // Taking the file name first keeps a folder's dot out of it: "/a.b/shot" has no extension.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1) : QString();
}

} // namespace

QStringList extensions(ExportImageFormat format)
{
    switch (format) {
    case ExportImageFormat::png: return {QStringLiteral("png")};
    case ExportImageFormat::jpeg: return {QStringLiteral("jpg"), QStringLiteral("jpeg")};
    case ExportImageFormat::webp: return {QStringLiteral("webp")};
    case ExportImageFormat::heic: return {QStringLiteral("heic"), QStringLiteral("heif")};
    }
    return {};
}

std::optional<ExportImageFormat> formatNamedBy(const QString& fileName)
{
    const QString extension = extensionOf(fileName).toLower();
    if (extension.isEmpty())
        return std::nullopt;
    for (const ExportImageFormat format : ExportImageFormats::allCases)
        if (extensions(format).contains(extension))
            return format;
    return std::nullopt;
}

std::vector<ExportImageFormat> offeredFormats(ExportImageFormat first)
{
    std::vector<ExportImageFormat> formats{first};
    for (const ExportImageFormat format : ExportImageFormats::allCases)
        if (format != first)
            formats.push_back(format);
    return formats;
}

Target resolve(const QString& path, ExportImageFormat selected)
{
    if (const std::optional<ExportImageFormat> named = formatNamedBy(path))
        return {path, *named};
    // "x." gets "x.png", not "x..png".
    const QString stem = path.endsWith(u'.') ? path.chopped(1) : path;
    return {stem + u'.' + fileExtension(selected), selected};
}

QString renamedFor(const QString& path, ExportImageFormat written)
{
    const std::optional<ExportImageFormat> named = formatNamedBy(path);
    // A name with an unrelated extension, or with another extension of the written format such as
    // "a.jpeg" for JPEG, is kept.
    if (!named || *named == written)
        return path;
    // Only the extension's characters are cut, so the dot stays: "shot.heic" written as PNG loses
    // four characters and becomes "shot.png".
    return path.left(path.size() - extensionOf(path).size()) + fileExtension(written);
}

} // namespace quillora::SaveTarget
