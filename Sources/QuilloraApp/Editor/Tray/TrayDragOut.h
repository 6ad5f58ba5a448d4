#pragma once

#include "Storage/CaptureItem.h"

#include <QString>

#include <optional>

class QMimeData;

namespace quillora {

class AppSettings;
class CaptureLibraryStore;

// What a card dragged out of the tray carries: a PNG written into the private temporary folder
// in the default copy mode (comments-only becomes the card) at the export scale.
namespace TrayDragOut {

// The written file, or none when the export failed.
std::optional<QString> exportFile(CaptureLibraryStore& library, const AppSettings& settings, const CaptureItem& item);
// The drag's data: the file's URL, or nothing at all when the export failed.
QMimeData* mimeData(CaptureLibraryStore& library, const AppSettings& settings, const CaptureItem& item);

} // namespace TrayDragOut

} // namespace quillora
