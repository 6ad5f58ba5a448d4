/*
 * Reads HEIF bytes through libheif into a 32-bit QImage and tags it with colour space and
 * resolution. decode() opens a context, takes the primary image's handle and checks the sizes
 * before it lets libheif decode; then it copies the rows and converts them. canDecode() is a
 * separate look at the file type and promises no successful decode. Owning wrappers hold the
 * libheif objects, so every early return frees them.
 */
#include "Platform/HeifDecoder.h"

#include "Platform/HeifInspector.h"
#include "Platform/HeifOwned.h"

#include <QColorSpace>

#include <libheif/heif.h>

#include <cmath>
#include <optional>

#include <cstring>
#include <memory>

namespace quillora::HeifDecoder {

namespace {

Error failure(ErrorCode code, const QString& message)
{
    return Error(code, message);
}

// The embedded ICC profile, or the colour space its primaries and transfer codes name; untagged
// when neither says anything we can express.
QColorSpace colorSpaceOf(const heif_image_handle* handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    // An ICC profile takes precedence: if it is empty or cannot be read, the image stays untagged
    // and the colour codes are not tried.
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        QByteArray profile(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)), Qt::Uninitialized);
        if (!profile.isEmpty() && heif_image_handle_get_raw_color_profile(handle, profile.data()).code == heif_error_Ok)
            return QColorSpace::fromIccProfile(profile);
        return {};
    }
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code != heif_error_Ok || !nclx)
        return {};
    // Takes over the structure libheif allocated, so the returns below free it.
    const HeifOwned<heif_color_profile_nclx, heif_nclx_color_profile_free> owned(nclx);
    std::optional<QColorSpace::Primaries> primaries;
    switch (nclx->color_primaries) {
    case heif_color_primaries_ITU_R_BT_709_5: primaries = QColorSpace::Primaries::SRgb; break;
    case heif_color_primaries_SMPTE_EG_432_1: primaries = QColorSpace::Primaries::DciP3D65; break;
    default: break;
    }
    std::optional<QColorSpace::TransferFunction> transfer;
    switch (nclx->transfer_characteristics) {
    case heif_transfer_characteristic_IEC_61966_2_1: transfer = QColorSpace::TransferFunction::SRgb; break;
    case heif_transfer_characteristic_linear: transfer = QColorSpace::TransferFunction::Linear; break;
    default: break;
    }
    // Both halves are needed: BT.709 primaries with a transfer code outside the two cases above
    // leave the image untagged.
    if (!primaries || !transfer)
        return {};
    return QColorSpace(*primaries, *transfer);
}

// The resolution of the Exif block, which is where HEIF files keep it.
std::optional<std::pair<double, double>> resolutionOf(const heif_image_handle* handle)
{
    heif_item_id id = 0;
    // There is room for one id, so further Exif blocks are ignored.
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1)
        return std::nullopt;
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    // The size comes from the file, so it is capped at 1 MiB before a buffer of that size is
    // allocated.
    if (size == 0 || size > (std::size_t(1) << 20))
        return std::nullopt;
    QByteArray exif(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle, id, exif.data()).code != heif_error_Ok)
        return std::nullopt;
    return HeifInspector::exifResolution(exif);
}

} // namespace

bool canDecode(const QByteArray& data)
{
    // The length is cut to 1 MiB before the cast, since libheif takes an int and larger data could
    // overflow it. An answer of "maybe" or "unsupported" counts as no.
    return data.size() >= 12
           && heif_check_filetype(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                  int(std::min<qsizetype>(data.size(), 1 << 20)))
                  == heif_filetype_yes_supported;
}

Expected<QImage> decode(const QByteArray& data, std::int64_t maxPixels, std::int64_t maxSide)
{
    HeifOwned<heif_context, heif_context_free> context(heif_context_alloc());
    // The context refers to the caller's bytes instead of copying them, so data must stay alive
    // and unchanged while it is in use.
    if (!context
        || heif_context_read_from_memory_without_copy(context.get(), data.constData(), size_t(data.size()), nullptr)
                   .code
               != heif_error_Ok)
        return failure(ErrorCode::importUndecodable, QStringLiteral("The HEIF data cannot be read."));
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return failure(ErrorCode::importUndecodable, QStringLiteral("The HEIF data holds no image."));
    HeifOwned<heif_image_handle, heif_image_handle_release> handle(rawHandle);

    // Kept in 64 bits for the product below: 50000 x 50000 is 2,500,000,000, past a 32-bit int.
    const std::int64_t width = heif_image_handle_get_width(handle.get());
    const std::int64_t height = heif_image_handle_get_height(handle.get());
    if (width < 1 || height < 1)
        return failure(ErrorCode::importUndecodable, QStringLiteral("The HEIF image is empty."));
    // Has to come before heif_decode_image, which allocates the pixels. The visible size alone is
    // no bound, as a small image may be cropped from a much larger coded picture.
    if (width > maxSide || height > maxSide || width * height > maxPixels
        || !HeifInspector::decodedSizesWithin(QByteArrayView(data), maxPixels, maxSide))
        return failure(ErrorCode::importTooLarge, QStringLiteral("The image is too large to open."));

    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* rawImage = nullptr;
    // Interleaved 8-bit output puts all channels in one plane, laid out like the QImage formats
    // used below.
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code
        != heif_error_Ok)
        return failure(ErrorCode::importUndecodable, QStringLiteral("The HEIF image cannot be decoded."));
    HeifOwned<heif_image, heif_image_release> decoded(rawImage);

    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    // The copy is sized by the decoded image itself, not by what the handle announced, so it stays
    // within the plane.
    const int w = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    if (!plane || w < 1 || h < 1)
        return failure(ErrorCode::importUndecodable, QStringLiteral("The HEIF image cannot be decoded."));
    QImage image(w, h, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull())
        return failure(ErrorCode::importTooLarge, QStringLiteral("The image is too large to open."));
    // Copied row by row because the two sides may pad differently: 5 RGB pixels are 15 bytes, but
    // a QImage row takes 16.
    const std::size_t rowBytes = std::size_t(w) * (alpha ? 4 : 3);
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), plane + std::size_t(y) * std::size_t(stride), rowBytes);
    // With transparency the colours are multiplied by alpha here: 200 at alpha 128 becomes about
    // 100.
    QImage result = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // This attaches the colour space as a tag; the pixel values stay as decoded.
    result.setColorSpace(colorSpaceOf(handle.get()));
    if (const std::optional<std::pair<double, double>> dpi = resolutionOf(handle.get())) {
        // Qt stores dots per metre, and an inch is 0.0254 m: 144 dpi gives 5669.3, stored as 5669.
        result.setDotsPerMeterX(int(std::lround(dpi->first / 0.0254)));
        result.setDotsPerMeterY(int(std::lround(dpi->second / 0.0254)));
    }
    return result;
}

} // namespace quillora::HeifDecoder
