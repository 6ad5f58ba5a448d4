#pragma once

#include "Export/CopyMode.h"
#include "Export/ExportImageFormat.h"
#include "Storage/CaptureItem.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

// What the settings window shows, worked out from the settings and the library without widgets.
namespace quillora::SettingsRules {

// The interface-scale row.
struct ScaleControls {
    bool canZoomOut;
    bool canZoomIn;
    // Only while the scale is more than 0.01 away from 1.
    bool showsReset;
    QString percentage;
    friend bool operator==(const ScaleControls&, const ScaleControls&) = default;
};
ScaleControls scaleControls(double scale);

// "Used: 1.2 MB (captures: 5, pinned: 2)" in the active language.
QString storageSummary(std::uint64_t bytes, const QList<CaptureItem>& items);
// The result line after clearing `count` unpinned captures.
QString clearMessage(int count);

// The example under the file-name template: the name the template gives a capture titled with
// the sample name at `now`, with the format's extension, and the list of tokens.
QString fileNameExample(const QString& nameTemplate, ExportImageFormat format, const QDateTime& now);

// The paste modes the default-mode picker offers: every mode but comments only.
std::vector<CopyMode> offeredCopyModes();

} // namespace quillora::SettingsRules
