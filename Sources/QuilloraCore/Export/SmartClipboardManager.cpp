/*
 * Turns images into encoded bytes and captures into clipboard items. encode tries one encoder
 * after another and reports the format it ended with; pngBytes uses it for the PNG of image
 * copies. A copy flows from buildPayload, which renders the annotations and picks flavours by
 * mode, through clipboardItem, which gives the payload its MIME types, to Clipboard::write. The
 * TIFF travels as a deferred flavour whose closure holds the data it needs. Nothing is written
 * until a payload or PNG exists, so a failed render or encoding leaves the clipboard as it was.
 */
#include "Export/SmartClipboardManager.h"

#include "Export/CommentFormatter.h"
#include "Platform/EncoderBackends.h"
#include "Platform/EncoderQuality.h"
#include "Platform/ImageOpacity.h"
#include "Platform/QtImageIO.h"
#include "Rendering/AnnotationRenderer.h"
#include "Rendering/FooterCardRenderer.h"
#include "Rendering/ImageResolution.h"
#include "Support/Numeric.h"

namespace quillora::SmartClipboardManager {

namespace {

// A plain 8-bit bitmap of the image, for the second tries.
QImage bitmapRepresentation(const QImage& image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// Folds an encoder's two ways of failing, no value and empty bytes, into one, so callers can go on
// to the next try with a plain test.
std::optional<EncodedImage> asFormat(const std::optional<QByteArray>& bytes, ExportImageFormat format)
{
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return EncodedImage{*bytes, format};
}

std::optional<EncodedImage> encodePng(const QImage& image, const ImageCodec& codec)
{
    if (std::optional<EncodedImage> png =
            asFormat(codec.encode(image, ExportImageFormat::png, std::nullopt), ExportImageFormat::png))
        return png;
    return asFormat(QtImageIO::write(bitmapRepresentation(image), "png"), ExportImageFormat::png);
}

std::optional<QByteArray> pngBytes(const QImage& image)
{
    // The quality is a filler: the PNG branch of encode does not use it, and its result is PNG or
    // nothing.
    const std::optional<EncodedImage> png = encode(image, ExportImageFormat::png, 0.9);
    return png ? std::optional<QByteArray>(png->bytes) : std::nullopt;
}

const QString tiffType = QStringLiteral("image/tiff");

// The TIFF of an image this module rendered (it owns its pixels), made off the main thread once
// the item is set. It keeps the bitmap only until the TIFF is made.
DeferredFlavour tiffOf(const QImage& image, double scale)
{
    // The closure copies the QImage, which shares the pixels by reference count instead of
    // duplicating them. This relies on the image owning its buffer, since a view could outlive its
    // memory. A failed TIFF yields empty bytes.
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
    const std::optional<QByteArray> png = pngBytes(ImageResolution::viewWithScale(image, scale));
    if (!png)
        return std::nullopt;
    // The scale is brought to at least 1 before dividing, so the image is described in its logical
    // size: 800 pixels at scale 2 make 400, and a scale of 0 divides by 1.
    const double s = Numeric::effectiveScale(scale);
    ClipboardPayload payload;
    payload.pngData = png;
    payload.rtfdData =
        CommentFormatter::rtfWithEmbeddedImage(image, Size(image.width() / s, image.height() / s), png, pins);
    payload.html = CommentFormatter::htmlWithEmbeddedImage(*png, image.width() / s, pins);
    payload.plainText = CommentFormatter::plainText(pins);
    return payload;
}

bool commentsOn(const AnnotationDocumentState& state, const QList<NumberedPinEntry>& commented)
{
    return state.numberingOptions.includeComments && !commented.isEmpty();
}

} // namespace

std::optional<EncodedImage> encode(const QImage& image, ExportImageFormat format, double jpegQuality)
{
    if (image.isNull())
        return std::nullopt;
    const EncoderBackends backends = EncoderBackends::current();
    const ImageCodec& codec = *backends.codec;
    const double quality = EncoderQuality::normalized(jpegQuality);

    switch (format) {
    case ExportImageFormat::png: return encodePng(image, codec);
    case ExportImageFormat::jpeg: {
        // JPEG has no alpha channel, so transparency is put on white first; both tries use the
        // flattened picture.
        const QImage flat = ImageOpacity::flattenedOnWhite(image);
        if (std::optional<EncodedImage> jpeg = asFormat(codec.encode(flat, format, quality), format))
            return jpeg;
        return asFormat(QtImageIO::write(bitmapRepresentation(flat), "jpeg", EncoderQuality::percent(quality)), format);
    }
    case ExportImageFormat::heic:
        if (std::optional<EncodedImage> heic = asFormat(codec.encode(image, format, quality), format))
            return heic;
        // The result carries png as its format, which is how a caller learns that the file name
        // needs changing.
        return encodePng(image, codec);
    case ExportImageFormat::webp: {
        if (std::optional<EncodedImage> webp = asFormat(codec.encode(image, format, quality), format))
            return webp;
        // cwebp reads a PNG; when it fails that same PNG is the answer.
        const std::optional<EncodedImage> png = encodePng(image, codec);
        // Without a PNG or a cwebp binary the external step is skipped; a failed run of it also
        // falls through to the PNG.
        if (png && ExternalWebPEncoder::findBinary(backends.externalWebP.candidatePaths))
            if (std::optional<EncodedImage> webpFromFile =
                    asFormat(ExternalWebPEncoder::encode(png->bytes, quality, backends.externalWebP), format))
                return webpFromFile;
        return png;
    }
    }
    return std::nullopt;
}

bool isWebPEncodingAvailable()
{
    // Asks about the same two routes as the webp branch of encode; the search for the binary runs
    // only when the codec cannot do it.
    const EncoderBackends backends = EncoderBackends::current();
    return backends.codec->canEncode(ExportImageFormat::webp)
           || ExternalWebPEncoder::findBinary(backends.externalWebP.candidatePaths).has_value();
}

bool writeImageOnly(const QImage& image, double scaleFactor, Clipboard& clipboard)
{
    // The caller's bitmap may be a view over memory it reuses: the TIFF is made from the PNG.
    const std::optional<QByteArray> png = pngBytes(ImageResolution::viewWithScale(image, scaleFactor));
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
        // Runs later, off the main thread, so everything it uses was captured by value; references
        // to the parameters could be dead by then.
        const QImage image = QImage::fromData(png, "PNG");
        return QtImageIO::tiffWithScale(image, scaleFactor).value_or(QByteArray());
    }));
    return clipboard.write(item);
}

bool writeRichImageAndComments(const QImage& image, const QList<NumberedPinEntry>& pins, double scaleFactor,
                               Clipboard& clipboard)
{
    const std::optional<ClipboardPayload> payload = richPayload(image, pins, scaleFactor);
    return payload && clipboard.write(clipboardItem(*payload));
}

double outputScale(double scaleFactor, std::optional<double> outputScaleOverride)
{
    // A capture at 2 with no override gives 2, an override of 1 gives 1, and an override of 0.5 is
    // raised to 1.
    return Numeric::effectiveScale(outputScaleOverride.value_or(scaleFactor));
}

std::optional<ClipboardPayload> buildPayload(const QImage& baseImage, const AnnotationDocumentState& state,
                                             const QList<NumberedPinEntry>& pins, double scaleFactor, CopyMode mode,
                                             FooterTheme footerTheme, bool showBrandWatermark,
                                             std::optional<double> outputScaleOverride)
{
    // Pins without a comment are dropped once here, so the card, the rich text and the plain text
    // list the same pins.
    const QList<NumberedPinEntry> commented = CommentFormatter::nonEmptyPins(pins);
    const bool comments = commentsOn(state, commented);
    // Comments alone need no bitmap, so this returns before rendering and cannot fail on the
    // image. It looks only at whether a pin has a comment: includeComments is not consulted here.
    if (mode == CopyMode::commentsOnly) {
        if (commented.isEmpty())
            return std::nullopt;
        ClipboardPayload payload;
        payload.plainText = CommentFormatter::plainText(commented);
        return payload;
    }

    // From here on, sizes and resolution follow the output scale; the capture's own scale goes
    // only to the renderer, which is given both.
    const double scale = outputScale(scaleFactor, outputScaleOverride);
    const std::optional<QImage> annotated = AnnotationRenderer::render(baseImage, state, scaleFactor, scale);
    if (!annotated)
        return std::nullopt;

    switch (mode) {
    case CopyMode::bakedCard: {
        const QImage card = comments ? FooterCardRenderer::renderCard(*annotated, commented, state.numberingOptions,
                                                                      scale, footerTheme, showBrandWatermark)
                                     : *annotated;
        // A card that comes back null is replaced by the annotated image, so the copy still
        // carries the picture, without its comments.
        return imagePayload(card.isNull() ? *annotated : card, scale);
    }
    case CopyMode::richPaste:
        return comments ? richPayload(*annotated, commented, scale) : imagePayload(*annotated, scale);
    case CopyMode::twoStepPaste: {
        std::optional<ClipboardPayload> payload = imagePayload(*annotated, scale);
        if (payload && comments)
            payload->plainText = CommentFormatter::plainText(commented);
        return payload;
    }
    case CopyMode::imageOnly:
    case CopyMode::commentsOnly: return imagePayload(*annotated, scale);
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
    // With the text in the same item, a paste target could take it instead of the picture; the
    // first step therefore carries PNG and TIFF only.
    if (mode == CopyMode::twoStepPaste)
        payload->plainText.reset();
    return clipboard.write(clipboardItem(*payload));
}

std::optional<QImage> renderFinalImage(const QImage& baseImage, const AnnotationDocumentState& state,
                                       const QList<NumberedPinEntry>& pins, double scaleFactor, CopyMode mode,
                                       FooterTheme footerTheme, bool showBrandWatermark,
                                       std::optional<double> outputScaleOverride)
{
    const double scale = outputScale(scaleFactor, outputScaleOverride);
    std::optional<QImage> annotated = AnnotationRenderer::render(baseImage, state, scaleFactor, scale);
    // Modes other than bakedCard end here, as their comments are not part of the picture; a failed
    // render passes through as no value.
    if (!annotated || mode != CopyMode::bakedCard)
        return annotated;
    return FooterCardRenderer::renderCard(*annotated, pins, state.numberingOptions, scale, footerTheme,
                                          showBrandWatermark);
}

ClipboardItem clipboardItem(const ClipboardPayload& payload)
{
    ClipboardItem item;
    // The same RTF goes under both MIME names, since programs differ in which one they ask for.
    if (payload.rtfdData) {
        item.add(QStringLiteral("text/rtf"), *payload.rtfdData);
        item.add(QStringLiteral("application/rtf"), *payload.rtfdData);
    }
    if (payload.html)
        item.add(QStringLiteral("text/html"), payload.html->toUtf8());
    if (payload.pngData)
        item.add(QStringLiteral("image/png"), *payload.pngData);
    if (payload.plainText)
        item.add(QStringLiteral("text/plain"), payload.plainText->toUtf8());
    if (payload.tiff)
        item.addDeferred(*payload.tiff);
    return item;
}

} // namespace quillora::SmartClipboardManager
