/*
 * Turns a captured image and its numbered comments into clipboard content. The copy path filters
 * the pins, renders the image, builds a payload whose parts depend on the copy mode, converts that
 * payload to a clipboard item and hands it to the clipboard. Building the payload is separate from
 * writing it, so the content can be had without touching the clipboard. PNG is encoded up front
 * and a failure there ends the copy, while TIFF is attached as a deferred flavour that produces
 * its bytes later. The image-only writers skip the rendering and the payload.
 */
#include "Export/ClipboardWriter.h"

#include "Export/CommentFormatter.h"
#include "Export/ExportRenderer.h"
#include "Export/ImageEncoder.h"
#include "Platform/QtImageIO.h"
#include "Rendering/ImageResolution.h"
#include "Support/Numeric.h"

namespace quillora::ClipboardWriter {

namespace {

std::optional<QByteArray> pngBytes(const QImage& image)
{
    const std::optional<EncodedImage> png = ImageEncoder::encode(image, ExportImageFormat::png, 0.9);
    return png ? std::optional<QByteArray>(png->bytes) : std::nullopt;
}

// Shared by both places that make a deferred TIFF, so that they offer it under the same type.
const QString tiffType = QStringLiteral("image/tiff");

// The TIFF of an image this module rendered (it owns its pixels), made off the main thread once
// the item is set. It keeps the bitmap only until the TIFF is made.
DeferredFlavour tiffOf(const QImage& image, double scale)
{
    // Copying a QImage into the closure shares its pixels instead of duplicating them, so a view
    // over foreign memory must not be passed here: the closure may run after that memory has
    // changed. A failed conversion yields empty bytes.
    return DeferredFlavour(tiffType,
                           [image, scale] { return QtImageIO::tiffWithScale(image, scale).value_or(QByteArray()); });
}

// PNG and TIFF of an image to paste; none without a PNG.
std::optional<ClipboardPayload> imagePayload(const QImage& image, double scale)
{
    const std::optional<QByteArray> png = pngBytes(ImageResolution::viewWithScale(image, scale));
    if (!png)
        return std::nullopt;
    ClipboardPayload payload;
    payload.pngData = png;
    payload.tiff = tiffOf(image, scale);
    return payload;
}

// PNG, rich text, HTML and plain text, all from one PNG encoding.
std::optional<ClipboardPayload> richPayload(const QImage& image, const QList<NumberedPinEntry>& pins, double scale)
{
    // The pins are used as given, so leaving out those without text is up to the caller. The TIFF
    // part stays unset, and the clipboard item then offers none.
    const std::optional<QByteArray> png = pngBytes(ImageResolution::viewWithScale(image, scale));
    if (!png)
        return std::nullopt;
    // The rich text and HTML take a logical size, not a pixel size: at an effective scale of 2, an
    // image 800 pixels wide is laid out 400 wide.
    const double s = Numeric::effectiveScale(scale);
    ClipboardPayload payload;
    payload.pngData = png;
    payload.rtfdData =
        CommentFormatter::rtfWithEmbeddedImage(image, Size(image.width() / s, image.height() / s), png, pins);
    payload.html = CommentFormatter::htmlWithEmbeddedImage(*png, image.width() / s, pins);
    payload.plainText = CommentFormatter::plainText(pins);
    return payload;
}

// Both are needed: the document's option to include comments, and at least one pin left after
// filtering.
bool commentsOn(const AnnotationDocumentState& state, const QList<NumberedPinEntry>& commented)
{
    return state.numberingOptions.includeComments && !commented.isEmpty();
}

} // namespace

bool writeImageOnly(const QImage& image, double scaleFactor, Clipboard& clipboard)
{
    // The caller's bitmap may be a view over memory it reuses: the TIFF is made from the PNG.
    const std::optional<QByteArray> png = pngBytes(ImageResolution::viewWithScale(image, scaleFactor));
    // A failed encoding returns false before the clipboard is touched.
    return png && writeImageOnly(*png, scaleFactor, clipboard);
}

bool writeImageOnly(const QByteArray& png, double scaleFactor, Clipboard& clipboard)
{
    if (png.isEmpty())
        return false;
    ClipboardItem item;
    item.add(QStringLiteral("image/png"), png);
    // Only the PNG is at hand: the TIFF is made from it, so no bitmap of the capture is kept.
    item.addDeferred(DeferredFlavour(tiffType, [png, scaleFactor] {
        // Runs when the flavour is asked for its bytes. The closure holds the compressed PNG and
        // decodes it here, so the full bitmap exists only during the conversion.
        const QImage image = QImage::fromData(png, "PNG");
        return QtImageIO::tiffWithScale(image, scaleFactor).value_or(QByteArray());
    }));
    return clipboard.write(item);
}

bool writeRichImageAndComments(const QImage& image, const QList<NumberedPinEntry>& pins, double scaleFactor,
                               Clipboard& clipboard)
{
    const std::optional<ClipboardPayload> payload = richPayload(image, pins, scaleFactor);
    // Both failures, no PNG and a refused write, come back as the same false.
    return payload && clipboard.write(clipboardItem(*payload));
}

// Returns nothing when there is no content for the mode: no pin with text for comments only, or a
// failed render or PNG encoding for the others.
std::optional<ClipboardPayload> buildPayload(const QImage& baseImage, const AnnotationDocumentState& state,
                                             const QList<NumberedPinEntry>& pins, double scaleFactor, CopyMode mode,
                                             FooterTheme footerTheme, bool showBrandWatermark,
                                             std::optional<double> outputScaleOverride)
{
    const QList<NumberedPinEntry> commented = CommentFormatter::nonEmptyPins(pins);
    const bool comments = commentsOn(state, commented);
    // Decided before rendering, as this mode needs no image. It looks only at whether any pin has
    // text, so the option to include comments does not suppress it.
    if (mode == CopyMode::commentsOnly) {
        if (commented.isEmpty())
            return std::nullopt;
        ClipboardPayload payload;
        payload.plainText = CommentFormatter::plainText(commented);
        return payload;
    }

    // The payload's scale is worked out from the same factor and override that the renderer gets,
    // so the resolution written to the formats belongs to the rendered bitmap and not to the input
    // image.
    const double scale = ExportRenderer::renderScale(scaleFactor, outputScaleOverride);
    // The renderer receives all pins, including those without text; the filtered list serves only
    // the text parts.
    const std::optional<QImage> image = ExportRenderer::render(baseImage, state, pins, scaleFactor, mode, footerTheme,
                                                               showBrandWatermark, outputScaleOverride);
    if (!image)
        return std::nullopt;

    switch (mode) {
    // Without comments a rich paste falls back to the plain image payload, which also carries a
    // TIFF.
    case CopyMode::richPaste: return comments ? richPayload(*image, commented, scale) : imagePayload(*image, scale);
    case CopyMode::twoStepPaste: {
        std::optional<ClipboardPayload> payload = imagePayload(*image, scale);
        // The text travels beside the image in the payload and is added only if the image part
        // succeeded.
        if (payload && comments)
            payload->plainText = CommentFormatter::plainText(commented);
        return payload;
    }
    // Comments only has already returned above; it is listed so that the switch names every mode
    // it handles.
    case CopyMode::bakedCard:
    case CopyMode::imageOnly:
    case CopyMode::commentsOnly: return imagePayload(*image, scale);
    }
    return std::nullopt;
}

bool copyToClipboard(const QImage& baseImage, const AnnotationDocumentState& state, const QList<NumberedPinEntry>& pins,
                     double scaleFactor, CopyMode mode, FooterTheme footerTheme, bool showBrandWatermark,
                     std::optional<double> outputScaleOverride, Clipboard& clipboard)
{
    std::optional<ClipboardPayload> payload =
        buildPayload(baseImage, state, pins, scaleFactor, mode, footerTheme, showBrandWatermark, outputScaleOverride);
    if (!payload)
        return false;
    // This write carries the image alone, because a target offered both could take the text
    // instead. A caller that needs the text for the other step gets it from buildPayload.
    if (mode == CopyMode::twoStepPaste)
        payload->plainText.reset();
    return clipboard.write(clipboardItem(*payload));
}

// Adds just the parts that are set, in a fixed order with the deferred TIFF last. A part that is
// set but empty is still added.
ClipboardItem clipboardItem(const ClipboardPayload& payload)
{
    ClipboardItem item;
    if (payload.rtfdData) {
        // The same bytes go in under both MIME names in use for RTF, since a pasting program may
        // look for either one.
        item.add(QStringLiteral("text/rtf"), *payload.rtfdData);
        item.add(QStringLiteral("application/rtf"), *payload.rtfdData);
    }
    if (payload.html)
        item.add(QStringLiteral("text/html"), payload.html->toUtf8());
    if (payload.pngData)
        item.add(QStringLiteral("image/png"), *payload.pngData);
    if (payload.plainText)
        item.add(QStringLiteral("text/plain"), payload.plainText->toUtf8());
    // Passes the flavour on without asking for its bytes here, so the conversion cost is not paid
    // while the item is put together.
    if (payload.tiff)
        item.addDeferred(*payload.tiff);
    return item;
}

} // namespace quillora::ClipboardWriter
