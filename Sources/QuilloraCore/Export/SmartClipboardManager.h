#pragma once

#include "Export/ClipboardPayload.h"
#include "Export/CopyMode.h"
#include "Export/EncodedImage.h"
#include "Models/AnnotationDocumentState.h"
#include "Models/NumberedPinEntry.h"
#include "Platform/Clipboard.h"
#include "Platform/ClipboardItem.h"
#include "Platform/ExportImageFormat.h"
#include "Rendering/FooterTheme.h"

#include <QImage>
#include <QList>

#include <optional>

// Encodes every image the program writes, and puts captures on the clipboard in each copy mode.
// Synchronous but for a copy's TIFF, made off the main thread; the clipboard operations belong to
// the main thread.
namespace quillora::SmartClipboardManager {

// The image in the format (quality from 0 to 1; every caller passes 0.9, PNG ignores it). Tries,
// in order: PNG: our encoder, then Qt's writer; JPEG: the platform encoder, then Qt's writer on a
// plain bitmap; HEIC: libheif, then PNG; WebP: libwebp, then cwebp, then PNG. `format` of the
// result says what was really produced. None only when every try failed.
std::optional<EncodedImage> encode(const QImage& image, ExportImageFormat format, double jpegQuality);

// Whether WebP can be written by the platform encoder or by cwebp.
bool isWebPEncodingAvailable();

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
// optional scale to render at instead of the capture's own.

// The override when given, else the capture's scale; at least 1 (not a finite number counts as 1).
double outputScale(double scaleFactor, std::optional<double> outputScaleOverride);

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

// The annotated image at the output scale; for bakedCard the comments card of it (the annotated
// image itself when comments are off or none is commented). None when rendering fails.
std::optional<QImage> renderFinalImage(const QImage& baseImage, const AnnotationDocumentState& state,
                                       const QList<NumberedPinEntry>& pins, double scaleFactor, CopyMode mode,
                                       FooterTheme footerTheme, bool showBrandWatermark,
                                       std::optional<double> outputScaleOverride);

// The clipboard item of a payload: RTF (as text/rtf and application/rtf), HTML, PNG, plain text,
// each when present, then the TIFF as a deferred flavour.
ClipboardItem clipboardItem(const ClipboardPayload& payload);

} // namespace quillora::SmartClipboardManager
