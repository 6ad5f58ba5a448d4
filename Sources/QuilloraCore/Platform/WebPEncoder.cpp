#include "Platform/WebPEncoder.h"

#include "Platform/HeifInspector.h"
#include "Platform/WebPContainer.h"

#include "Platform/EncoderQuality.h"
#include "Platform/ImageOpacity.h"
#include "Platform/YuvConversion.h"

#include <webp/encode.h>

namespace quillora::WebPEncoder {

namespace {

int writeToBuffer(const std::uint8_t* data, size_t size, const WebPPicture* picture)
{
    static_cast<QByteArray*>(picture->custom_ptr)->append(reinterpret_cast<const char*>(data), qsizetype(size));
    return 1;
}

} // namespace

std::optional<QByteArray> encode(const QImage& image, double quality)
{
    if (image.isNull() || image.width() > WEBP_MAX_DIMENSION || image.height() > WEBP_MAX_DIMENSION)
        return std::nullopt;
    const double q = EncoderQuality::normalized(quality);

    WebPConfig config;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, float(q * 100)))
        return std::nullopt;
    // Method 0 is several times faster than the default 4 at a few percent more bytes; a save
    // must not keep the user waiting.
    config.method = 0;
    config.thread_level = 1;
    if (!WebPValidateConfig(&config))
        return std::nullopt;

    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return std::nullopt;
    picture.width = image.width();
    picture.height = image.height();
    if (ImageOpacity::isOpaque(image)) {
        // Opaque: convert to VP8's YUV on all cores instead of libwebp's single-threaded import.
        const QImage source = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                                      || image.format() == QImage::Format_ARGB32_Premultiplied
                                  ? image
                                  : image.convertToFormat(QImage::Format_RGB32);
        if (source.isNull() || !WebPPictureAlloc(&picture))
            return std::nullopt;
        YuvConversion::toYuv420(
            source, YuvConversion::Range::video,
            {picture.y, picture.y_stride, picture.u, picture.uv_stride, picture.v, picture.uv_stride});
    } else {
        // Straight alpha in the byte order libwebp imports: Qt's 0xAARRGGBB words are B, G, R, A
        // in memory on little-endian machines.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        const QImage::Format wanted = QImage::Format_ARGB32;
        const auto import = WebPPictureImportBGRA;
#else
        const QImage::Format wanted = QImage::Format_RGBA8888;
        const auto import = WebPPictureImportRGBA;
#endif
        const QImage source = image.format() == wanted ? image : image.convertToFormat(wanted);
        if (source.isNull() || !import(&picture, source.constBits(), int(source.bytesPerLine()))) {
            WebPPictureFree(&picture);
            return std::nullopt;
        }
    }

    QByteArray bytes;
    picture.writer = writeToBuffer;
    picture.custom_ptr = &bytes;
    const bool ok = WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    if (!ok || bytes.isEmpty())
        return std::nullopt;
    // WebP keeps a picture's resolution in an Exif block, as HEIF does; our import reads it there.
    const QByteArray exif = HeifInspector::exifForResolution(image.dotsPerMeterX() * 0.0254);
    return WebPContainer::withExif(bytes, exif, image.width(), image.height()).value_or(bytes);
}

} // namespace quillora::WebPEncoder
