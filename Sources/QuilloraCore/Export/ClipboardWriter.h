#pragma once

#include "Export/ClipboardPayload.h"
#include "Export/CopyMode.h"
#include "Models/AnnotationDocumentState.h"
#include "Models/NumberedPinEntry.h"
#include "Platform/Clipboard.h"
#include "Platform/ClipboardItem.h"
#include "Rendering/FooterTheme.h"

#include <QImage>
#include <QList>

#include <optional>

// Puts captures on the clipboard in each copy mode: the image from the export renderer, its PNG from
// the image encoder. Synchronous but for a copy's TIFF, made off the main thread; the clipboard
// operations belong to the main thread.
namespace quillora::ClipboardWriter {

// One item of PNG then TIFF, both at 96 dpi times the scale (at least 1), so that they measure
// pixels / scale logical pixels; the TIFF is made once, off the main thread, when the item is set.
// False, with the clipboard untouched, when no PNG can be made; otherwise whether the clipboard
// accepted it.
bool writeImageOnly(const QImage& image, double scaleFactor, Clipboard& clipboard);
// The same with the image's PNG already encoded (the library's bytes); an empty PNG writes nothing.
bool writeImageOnly(const QByteArray& png, double scaleFactor, Clipboard& clipboard);

// One item of rich text (RTF), HTML, PNG and plain text, in that order, no TIFF; the PNG is
// encoded once for all of them.
bool writeRichImageAndComments(const QImage& image, const QList<NumberedPinEntry>& pins, double scaleFactor,
                               Clipboard& clipboard);

// The operations below take the shared inputs of a copy: the capture's bitmap and document, all
// its numbered pins (commented or not), its scale, the copy mode, the comments card's look and an
// optional scale to render at instead of the capture's own (see ExportRenderer).

// What a copy in the mode would write; none when it would write nothing.
std::optional<ClipboardPayload> buildPayload(const QImage& baseImage, const AnnotationDocumentState& state,
                                             const QList<NumberedPinEntry>& pins, double scaleFactor, CopyMode mode,
                                             FooterTheme footerTheme, bool showBrandWatermark,
                                             std::optional<double> outputScaleOverride);

// Writes what buildPayload decides as one item (for twoStepPaste without the comments, which the
// second step writes). False when there is nothing to write, leaving the clipboard as it was.
bool copyToClipboard(const QImage& baseImage, const AnnotationDocumentState& state, const QList<NumberedPinEntry>& pins,
                     double scaleFactor, CopyMode mode, FooterTheme footerTheme, bool showBrandWatermark,
                     std::optional<double> outputScaleOverride, Clipboard& clipboard);

// The clipboard item of a payload: RTF (as text/rtf and application/rtf), HTML, PNG, plain text,
// each when present, then the TIFF as a deferred flavour.
ClipboardItem clipboardItem(const ClipboardPayload& payload);

} // namespace quillora::ClipboardWriter
