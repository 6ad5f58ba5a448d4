#include "Platform/HeifEncoder.h"
#include "Platform/HeifOwned.h"

#include "Platform/EncoderQuality.h"
#include "Platform/HeifGridWriter.h"
#include "Platform/HeifInspector.h"
#include "Platform/ImageOpacity.h"
#include "Platform/YuvConversion.h"
#include "Rendering/ParallelFor.h"

#include <libheif/heif.h>

#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace quillora::HeifEncoder {

namespace {

using Context = HeifOwned<heif_context, heif_context_free>;
using Encoder = HeifOwned<heif_encoder, heif_encoder_release>;
using Image = HeifOwned<heif_image, heif_image_release>;

using Handle = HeifOwned<heif_image_handle, heif_image_handle_release>;

// HEIF keeps a picture's resolution in an Exif block, where our import reads it.
QByteArray resolutionExif(const QImage& image)
{
    return HeifInspector::exifForResolution(image.dotsPerMeterX() * 0.0254);
}

heif_error appendToBuffer(heif_context*, const void* data, size_t size, void* buffer)
{
    static_cast<QByteArray*>(buffer)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Straight RGBA for images with transparency, as libheif takes it.
Image makeRgbaImage(const QImage& source)
{
    const QImage pixels = source.convertToFormat(QImage::Format_RGBA8888);
    if (pixels.isNull())
        return nullptr;
    heif_image* raw = nullptr;
    if (heif_image_create(pixels.width(), pixels.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGBA, &raw).code
        != heif_error_Ok)
        return nullptr;
    Image image(raw);
    if (heif_image_add_plane(image.get(), heif_channel_interleaved, pixels.width(), pixels.height(), 8).code
        != heif_error_Ok)
        return nullptr;
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    if (!plane)
        return nullptr;
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(plane + std::size_t(y) * std::size_t(stride), pixels.constScanLine(y),
                    std::size_t(pixels.width()) * 4);
    return image;
}

// Opaque images as full-range BT.601 YCbCr 4:2:0, converted on all cores; libheif's own
// conversion runs on one and costs a tenth of the encoding time of a 5K capture.
Image makeYuvImage(const QImage& source)
{
    const bool plain = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                       || source.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage pixels = plain ? source : source.convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull())
        return nullptr;
    const int w = pixels.width(), h = pixels.height();
    heif_image* raw = nullptr;
    if (heif_image_create(w, h, heif_colorspace_YCbCr, heif_chroma_420, &raw).code != heif_error_Ok)
        return nullptr;
    Image image(raw);
    const heif_channel channels[] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    for (heif_channel channel : channels) {
        const bool luma = channel == heif_channel_Y;
        if (heif_image_add_plane(image.get(), channel, luma ? w : (w + 1) / 2, luma ? h : (h + 1) / 2, 8).code
            != heif_error_Ok)
            return nullptr;
    }
    YuvConversion::Planes planes;
    planes.y = heif_image_get_plane(image.get(), heif_channel_Y, &planes.yStride);
    planes.u = heif_image_get_plane(image.get(), heif_channel_Cb, &planes.uStride);
    planes.v = heif_image_get_plane(image.get(), heif_channel_Cr, &planes.vStride);
    if (!planes.y || !planes.u || !planes.v)
        return nullptr;
    YuvConversion::toYuv420(pixels, YuvConversion::Range::full, planes);

    HeifOwned<heif_color_profile_nclx, heif_nclx_color_profile_free> nclx(heif_nclx_color_profile_alloc());
    if (!nclx)
        return nullptr;
    nclx->color_primaries = heif_color_primaries_ITU_R_BT_709_5;
    nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
    nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
    nclx->full_range_flag = 1;
    if (heif_image_set_nclx_color_profile(image.get(), nclx.get()).code != heif_error_Ok)
        return nullptr;
    return image;
}

// One libheif image (opaque as YCbCr, else RGBA) with our encoder settings; `threaded` lets x265
// spread its wavefront over a pool of its own, otherwise it runs on the calling thread alone.
std::optional<QByteArray> encodeImage(const QImage& image, int quality, bool threaded, bool withResolution)
{
    Context context(heif_context_alloc());
    if (!context)
        return std::nullopt;
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code != heif_error_Ok)
        return std::nullopt;
    Encoder encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), quality);
    // libheif's default x265 preset takes several seconds for a 5K capture even on many cores. The
    // fastest preset loses the text's detail; allowing 8x8 coding units again keeps the file
    // within a fifth of the default's size at a fraction of its time.
    heif_encoder_set_parameter(encoder.get(), "preset", "ultrafast");
    heif_encoder_set_parameter(encoder.get(), "x265:min-cu-size", "8");
    // The fastest preset turns the sample-adaptive offset off, and x265 3.5 then leaks its filter
    // buffers on every encode; keeping it on costs no measurable time.
    heif_encoder_set_parameter(encoder.get(), "x265:sao", "1");
    if (!threaded)
        heif_encoder_set_parameter(encoder.get(), "x265:pools", "none");

    const Image heifImage = ImageOpacity::isOpaque(image) ? makeYuvImage(image) : makeRgbaImage(image);
    if (!heifImage)
        return std::nullopt;
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), nullptr, &rawHandle).code
        != heif_error_Ok)
        return std::nullopt;
    const Handle handle(rawHandle);
    if (withResolution) {
        const QByteArray exif = resolutionExif(image);
        if (heif_context_add_exif_metadata(context.get(), handle.get(), exif.constData(), int(exif.size())).code
            != heif_error_Ok)
            return std::nullopt;
    }

    QByteArray bytes;
    heif_writer writer{1, appendToBuffer};
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// The tile at (column, row), padded past the image's edges by repeating the last row and column so
// that the hidden margin costs few bits.
QImage paddedTile(const QImage& image, int column, int row, int tileWidth, int tileHeight)
{
    const int x0 = column * tileWidth, y0 = row * tileHeight;
    QImage tile(tileWidth, tileHeight, QImage::Format_RGB32);
    if (tile.isNull())
        return tile;
    for (int y = 0; y < tileHeight; ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(std::min(y0 + y, image.height() - 1)));
        auto* out = reinterpret_cast<QRgb*>(tile.scanLine(y));
        const int inside = std::clamp(image.width() - x0, 0, tileWidth);
        std::memcpy(out, source + x0, std::size_t(inside) * sizeof(QRgb));
        for (int x = inside; x < tileWidth; ++x)
            out[x] = source[image.width() - 1];
    }
    return tile;
}

// A large opaque image as a grid of tiles, one x265 encoder per tile on the rendering threads: a
// single 5K frame keeps only about half the cores busy through x265's wavefront.
std::optional<QByteArray> encodeGrid(const QImage& image, int quality)
{
    const int cores = std::max(2, QThread::idealThreadCount());
    const double aspect = double(image.width()) / image.height();
    const int columns = std::clamp(int(std::lround(std::sqrt(cores * aspect))), 1, 16);
    const int rows = std::clamp((cores + columns - 1) / columns, 1, 16);
    const auto roundUp = [](int value) { return (value + 15) / 16 * 16; };
    const int tileWidth = roundUp((image.width() + columns - 1) / columns);
    const int tileHeight = roundUp((image.height() + rows - 1) / rows);
    const QImage source = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                                  || image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    if (source.isNull())
        return std::nullopt;

    const int count = columns * rows;
    std::vector<std::optional<QByteArray>> tiles(static_cast<std::size_t>(count));
    parallelFor(count, 1, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            tiles[std::size_t(i)] =
                encodeImage(paddedTile(source, i % columns, i / columns, tileWidth, tileHeight), quality, false, false);
    });
    QList<QByteArray> files;
    for (const std::optional<QByteArray>& tile : tiles) {
        if (!tile)
            return std::nullopt;
        files.append(*tile);
    }
    return HeifGridWriter::assemble(files, columns, rows, tileWidth, tileHeight, image.width(), image.height(),
                                    resolutionExif(image));
}

} // namespace

std::optional<QByteArray> encode(const QImage& image, double quality)
{
    if (image.isNull())
        return std::nullopt;
    const int percent = EncoderQuality::percent(quality);
    constexpr qint64 kGridPixels = qint64(1) << 21;
    if (QThread::idealThreadCount() > 1 && qint64(image.width()) * image.height() >= kGridPixels
        && image.width() <= 0xFFFF && image.height() <= 0xFFFF && ImageOpacity::isOpaque(image))
        if (std::optional<QByteArray> grid = encodeGrid(image, percent))
            return grid;
    return encodeImage(image, percent, true, true);
}

bool isAvailable()
{
    return heif_have_encoder_for_format(heif_compression_HEVC) != 0;
}

} // namespace quillora::HeifEncoder
