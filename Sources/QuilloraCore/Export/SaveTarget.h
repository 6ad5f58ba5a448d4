#pragma once

#include "Platform/ExportImageFormat.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillora::SaveTarget {

// The extensions that name a format, its own first ("jpg", then "jpeg").
QStringList extensions(ExportImageFormat format);
// The format a file name's extension names, in any case; none for another extension or none.
std::optional<ExportImageFormat> formatNamedBy(const QString& fileName);

// The formats the save dialog offers: the given one first, then the others in their usual order.
std::vector<ExportImageFormat> offeredFormats(ExportImageFormat first);

struct Target {
    QString path;
    ExportImageFormat format;
    friend bool operator==(const Target&, const Target&) = default;
};
// Where and how a path chosen in the save dialog is written, so that the bytes match the name:
// a name with one of the formats' extensions is written in that format; any other name gets the
// selected format's extension added.
Target resolve(const QString& path, ExportImageFormat selected);
// The path named for the format an encoder really wrote (a HEIC or WebP that fell back to PNG):
// its extension replaced when it names another format.
QString renamedFor(const QString& path, ExportImageFormat written);

} // namespace quillora::SaveTarget
