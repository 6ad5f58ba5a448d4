/*
 * Encodes an image by trying one encoder after another until one yields bytes. The platform codec
 * comes first for each format; what follows depends on the format, and HEIC and WebP end at PNG.
 * Each try passes through asFormat, which labels the bytes with the format they were made in, so a
 * fallback is never labelled as the format asked for.
 */
#include "Export/ImageEncoder.h"

#include "Platform/EncoderBackends.h"
#include "Platform/EncoderQuality.h"
#include "Platform/ImageOpacity.h"
#include "Platform/QtImageIO.h"

namespace quillora::ImageEncoder {

namespace {

// A plain 8-bit bitmap of the image, for the second tries.
QImage bitmapRepresentation(const QImage& image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

std::optional<EncodedImage> asFormat(const std::optional<QByteArray>& bytes, ExportImageFormat format)
{
    // Empty bytes count as a failure like none at all, so that the caller goes on to its next try.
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
        // JPEG has no alpha channel, so transparency is put on white first. Both tries use the
        // flattened image and so agree on the background.
        const QImage flat = ImageOpacity::flattenedOnWhite(image);
        if (std::optional<EncodedImage> jpeg = asFormat(codec.encode(flat, format, quality), format))
            return jpeg;
        // Qt's writer takes the quality as a whole number up to 100, not as a fraction.
        return asFormat(QtImageIO::write(bitmapRepresentation(flat), "jpeg", EncoderQuality::percent(quality)), format);
    }
    case ExportImageFormat::heic:
        if (std::optional<EncodedImage> heic = asFormat(codec.encode(image, format, quality), format))
            return heic;
        return encodePng(image, codec);
    case ExportImageFormat::webp: {
        if (std::optional<EncodedImage> webp = asFormat(codec.encode(image, format, quality), format))
            return webp;
        // cwebp reads a PNG; when it fails that same PNG is the answer.
        const std::optional<EncodedImage> png = encodePng(image, codec);
        // cwebp is looked for only once there is a PNG to give it; without one the result is none.
        if (png && ExternalWebPEncoder::findBinary(backends.externalWebP.candidatePaths))
            if (std::optional<EncodedImage> webpFromFile =
                    asFormat(ExternalWebPEncoder::encode(png->bytes, quality, backends.externalWebP), format))
                return webpFromFile;
        return png;
    }
    }
    // Only a value outside the enumeration gets here.
    return std::nullopt;
}

bool isWebPEncodingAvailable()
{
    const EncoderBackends backends = EncoderBackends::current();
    // Paths are searched only when the codec cannot write WebP. True does not promise WebP from
    // encode, which still returns PNG if the encoders fail on an image.
    return backends.codec->canEncode(ExportImageFormat::webp)
           || ExternalWebPEncoder::findBinary(backends.externalWebP.candidatePaths).has_value();
}

} // namespace quillora::ImageEncoder
