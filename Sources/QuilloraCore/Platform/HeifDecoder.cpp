#include "Platform/HeifDecoder.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace quillora::HeifDecoder {

namespace {

template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* object) const { Free(object); }
};

Error failure(int code, const QString& message)
{
    return Error{QStringLiteral("Quillora.Import"), code, message};
}

} // namespace

bool canDecode(const QByteArray& data)
{
    return data.size() >= 12
           && heif_check_filetype(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                  int(std::min<qsizetype>(data.size(), 1 << 20)))
                  == heif_filetype_yes_supported;
}

Expected<QImage> decode(const QByteArray& data, std::int64_t maxPixels, std::int64_t maxSide)
{
    std::unique_ptr<heif_context, Deleter<heif_context_free>> context(heif_context_alloc());
    if (!context
        || heif_context_read_from_memory_without_copy(context.get(), data.constData(), size_t(data.size()), nullptr).code
               != heif_error_Ok)
        return failure(1, QStringLiteral("The HEIF data cannot be read."));
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return failure(1, QStringLiteral("The HEIF data holds no image."));
    std::unique_ptr<heif_image_handle, Deleter<heif_image_handle_release>> handle(rawHandle);

    const std::int64_t width = heif_image_handle_get_width(handle.get());
    const std::int64_t height = heif_image_handle_get_height(handle.get());
    if (width < 1 || height < 1)
        return failure(1, QStringLiteral("The HEIF image is empty."));
    if (width > maxSide || height > maxSide || width * height > maxPixels)
        return failure(2, QStringLiteral("The image is too large to open."));

    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr).code
        != heif_error_Ok)
        return failure(1, QStringLiteral("The HEIF image cannot be decoded."));
    std::unique_ptr<heif_image, Deleter<heif_image_release>> decoded(rawImage);

    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    if (!plane || w < 1 || h < 1)
        return failure(1, QStringLiteral("The HEIF image cannot be decoded."));
    QImage image(w, h, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull())
        return failure(2, QStringLiteral("The image is too large to open."));
    const std::size_t rowBytes = std::size_t(w) * (alpha ? 4 : 3);
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), plane + std::size_t(y) * std::size_t(stride), rowBytes);
    return image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

} // namespace quillora::HeifDecoder
