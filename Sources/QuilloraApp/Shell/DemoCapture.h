#pragma once

#include "Models/AnnotationDocumentState.h"
#include "Models/NumberingOptions.h"
#include "Storage/CaptureItem.h"
#include "Support/Expected.h"

#include <QDateTime>
#include <QImage>

#include <optional>

namespace quillora {

class CaptureLibraryStore;

// A ready-made capture to try the editor on: a mock-up of an application screen at scale 2
// with three commented pins, in the language active when it is made.
namespace DemoCapture {

// 1440 × 860 pixels: a dark band, two cards and a brand-coloured button.
std::optional<QImage> makeMockupImage();
// The three pins, numbered by the given options, their comments in the active language.
AnnotationDocumentState document(const NumberingOptions& numbering, const QDateTime& now);
// Saves a new demo capture into the library.
[[nodiscard]] Expected<CaptureItem> create(CaptureLibraryStore& library, const NumberingOptions& numbering);

} // namespace DemoCapture
} // namespace quillora
