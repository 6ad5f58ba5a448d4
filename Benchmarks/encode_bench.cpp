// Encoding speed and size: our PNG paths against Qt's default writer, and JPEG, WebP and HEIC at
// the quality every caller passes, on generated screenshot-like and photo-like images.
#include "Export/ClipboardWriter.h"
#include "Export/ImageEncoder.h"
#include "Models/AnnotationDocument.h"
#include "Platform/PngEncoder.h"
#include "Platform/QtImageIO.h"
#include "Support/BusyMachine.h"
#include "Support/NullClipboard.h"
#include "Support/SyntheticImages.h"

#include <libheif/heif.h>

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <thread>

using quillora::SyntheticImages::screenshot5K;

namespace {

// The image is made on the first call and kept until the process ends, so later benchmarks share
// it. Callers pass it as an argument to runEncode, which is evaluated before the timed loop
// starts, so generating it never counts as encoding time.
const QImage& screenshot1080()
{
    static const QImage image = quillora::SyntheticImages::screenshot(1920, 1080);
    return image;
}

const QImage& photo5K()
{
    static const QImage image = quillora::SyntheticImages::photo(5120, 2880);
    return image;
}

// Neither a quality nor a compression level is set on the writer, so the PNG plugin's own defaults
// apply. The writer fills `bytes` through the in-memory buffer, which keeps disk speed out of the
// result.
QByteArray qtDefaultPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}

// Times `encode` on one image and reports the size of its last result. `encode` must return
// something that converts to QByteArray and must signal failure with an empty array: a size of 0
// is what marks the benchmark as failed. Everything the callable does is timed, including any
// pixel conversion or encoder setup inside it.
template <typename Encode>
void runEncode(benchmark::State& state, const QImage& image, Encode encode)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = encode(image);
        bytes = data.size();
        // Makes the result count as used, so the optimiser cannot drop the work that produced it.
        benchmark::DoNotOptimize(data.constData());
    }
    state.counters["bytes"] = double(bytes);
    if (bytes == 0)
        state.SkipWithError("encoding failed");
}

// Turns a missing result into an empty array, the form in which runEncode recognises a failure.
QByteArray valueOr(const std::optional<QByteArray>& bytes)
{
    return bytes.value_or(QByteArray());
}

} // namespace

using namespace quillora;

static void BM_QtDefaultPNG5K(benchmark::State& state)
{
    runEncode(state, screenshot5K(), qtDefaultPng);
}
// Wall time is reported because the default CPU time covers only the benchmark's own thread. The
// parallel encoders work on others as well, so their rows would otherwise not compare fairly with
// the single-threaded ones.
BENCHMARK(BM_QtDefaultPNG5K)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_EncodePNG5K(benchmark::State& state)
{
    runEncode(state, screenshot5K(), [](const QImage& image) { return valueOr(PngEncoder::encode(image)); });
}
BENCHMARK(BM_EncodePNG5K)->Unit(benchmark::kMillisecond)->UseRealTime();

// No thread count is passed, so the encoder's default argument decides it. BM_EncodePNG5KUnderLoad
// is the one that varies the count.
static void BM_EncodePNG5KParallel(benchmark::State& state)
{
    runEncode(state, screenshot5K(), [](const QImage& image) { return valueOr(PngEncoder::encodeParallel(image)); });
}
BENCHMARK(BM_EncodePNG5KParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The photo rows repeat the three screenshot rows (Qt, ours, ours in parallel) with only the image
// changed, so a difference between the two groups comes from the content.
static void BM_QtDefaultPNGPhoto5K(benchmark::State& state)
{
    runEncode(state, photo5K(), qtDefaultPng);
}
BENCHMARK(BM_QtDefaultPNGPhoto5K)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_EncodePNGPhoto5K(benchmark::State& state)
{
    runEncode(state, photo5K(), [](const QImage& image) { return valueOr(PngEncoder::encode(image)); });
}
BENCHMARK(BM_EncodePNGPhoto5K)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_EncodePNGPhoto5KParallel(benchmark::State& state)
{
    runEncode(state, photo5K(), [](const QImage& image) { return valueOr(PngEncoder::encodeParallel(image)); });
}
BENCHMARK(BM_EncodePNGPhoto5KParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_QtDefaultPNG1080(benchmark::State& state)
{
    runEncode(state, screenshot1080(), qtDefaultPng);
}
BENCHMARK(BM_QtDefaultPNG1080)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_EncodePNG1080(benchmark::State& state)
{
    runEncode(state, screenshot1080(), [](const QImage& image) { return valueOr(PngEncoder::encode(image)); });
}
BENCHMARK(BM_EncodePNG1080)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_EncodePNG1080Parallel(benchmark::State& state)
{
    runEncode(state, screenshot1080(), [](const QImage& image) { return valueOr(PngEncoder::encodeParallel(image)); });
}
BENCHMARK(BM_EncodePNG1080Parallel)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// The enumerators travel as integers through the benchmark's arguments and are cast back in
// BM_PngOnRealContent, so terminal shows as 0, browserPage as 1 and photo as 2 in the results.
enum class Content { terminal, browserPage, photo };

const QImage& contentImage(Content content, bool fiveK)
{
    static std::map<std::pair<Content, bool>, QImage> made;
    // The first request for a pair inserts a null image, which the check below takes as "not made
    // yet". References into a std::map stay valid when other entries are added, so the returned
    // reference outlives later calls. The map has no lock, so calls must come from one thread.
    QImage& image = made[{content, fiveK}];
    if (image.isNull()) {
        const int width = fiveK ? 5120 : 1920, height = fiveK ? 2880 : 1080;
        switch (content) {
        case Content::terminal: image = SyntheticImages::terminal(width, height); break;
        case Content::browserPage: image = SyntheticImages::browserPage(width, height); break;
        case Content::photo: image = SyntheticImages::photo(width, height); break;
        }
    }
    return image;
}

} // namespace

// Our writer (the road a capture takes to the library) against Qt's at its default level, on a
// terminal, a web page and a photo at 1080p and 5K: arguments content, 5K, ours.
static void BM_PngOnRealContent(benchmark::State& state)
{
    // Fetched before runEncode is entered, so the first run for a given content and size does not
    // pay for generating the image in its timing.
    const QImage& image = contentImage(Content(state.range(0)), state.range(1) != 0);
    if (state.range(2) != 0)
        runEncode(state, image, [](const QImage& i) { return valueOr(PngEncoder::encodeFastest(i)); });
    else
        runEncode(state, image, qtDefaultPng);
}
// The product gives 3 contents x 2 sizes x 2 writers = 12 runs. For example, content:2/5K:1/ours:0
// is the 5K photo through Qt's writer.
BENCHMARK(BM_PngOnRealContent)
    ->ArgsProduct({{int(Content::terminal), int(Content::browserPage), int(Content::photo)}, {0, 1}, {0, 1}})
    ->ArgNames({"content", "5K", "ours"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

namespace {

// The quality is 0.9 here where the Qt and libheif rows pass 90. A result in a format other than
// the one asked for is returned as empty, so runEncode reports a failure instead of listing a
// substitute's time and size under the wrong name.
QByteArray viaEncode(const QImage& image, ExportImageFormat format)
{
    const std::optional<EncodedImage> encoded = ImageEncoder::encode(image, format, 0.9);
    return encoded && encoded->format == format ? encoded->bytes : QByteArray();
}

// The write callback given to libheif. `buffer` is the pointer handed to heif_context_write, here
// the QByteArray being filled. Appending copies the data, so nothing refers to libheif's memory
// after the call, and several calls would simply join up in order.
heif_error appendTo(heif_context*, const void* data, size_t size, void* buffer)
{
    static_cast<QByteArray*>(buffer)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// libheif with its default encoder settings at quality 90: the size reference for our settings.
QByteArray libheifDefaults(const QImage& source)
{
    // Gives three bytes a pixel in the order of the interleaved RGB image created below; any alpha
    // channel is dropped. This conversion is part of the measured time.
    const QImage pixels = source.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image* image = nullptr;
    heif_image_create(pixels.width(), pixels.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, pixels.width(), pixels.height(), 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Rows are copied one by one because the two sides may pad them differently: QImage aligns
    // each row to 4 bytes, while libheif reports its own stride. At 5120 pixels wide, 15360 bytes
    // of pixels are copied a row, whatever the stride. The offset is computed in size_t so that it
    // does not depend on the range of int.
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(plane + std::size_t(y) * std::size_t(stride), pixels.constScanLine(y),
                    std::size_t(pixels.width()) * 3);
    QByteArray bytes;
    // When encoding fails nothing is written and `bytes` stays empty, which runEncode reports as a
    // failure; the releases below run either way.
    if (heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok) {
        // The 1 is the version of libheif's writer structure, which holds just the callback.
        heif_writer writer{1, appendTo};
        heif_context_write(context, &writer, &bytes);
    }
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

} // namespace

static void BM_EncodeJPEG5K(benchmark::State& state)
{
    runEncode(state, screenshot5K(), [](const QImage& image) { return viaEncode(image, ExportImageFormat::jpeg); });
}
BENCHMARK(BM_EncodeJPEG5K)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_QtJPEG5K(benchmark::State& state)
{
    runEncode(state, screenshot5K(), [](const QImage& image) { return valueOr(QtImageIO::write(image, "jpeg", 90)); });
}
BENCHMARK(BM_QtJPEG5K)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_EncodeWebP5K(benchmark::State& state)
{
    runEncode(state, screenshot5K(), [](const QImage& image) { return viaEncode(image, ExportImageFormat::webp); });
}
BENCHMARK(BM_EncodeWebP5K)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_QtWebP5K(benchmark::State& state)
{
    runEncode(state, screenshot5K(), [](const QImage& image) { return valueOr(QtImageIO::write(image, "webp", 90)); });
}
// The fixed count replaces the library's own search for enough iterations, which keeps a slow
// encoder from stretching the whole run. The reported time is the mean of these two.
BENCHMARK(BM_QtWebP5K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

static void BM_EncodeHEIC5K(benchmark::State& state)
{
    runEncode(state, screenshot5K(), [](const QImage& image) { return viaEncode(image, ExportImageFormat::heic); });
}
BENCHMARK(BM_EncodeHEIC5K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

static void BM_LibheifDefaultsHEIC5K(benchmark::State& state)
{
    runEncode(state, screenshot5K(), libheifDefaults);
}
BENCHMARK(BM_LibheifDefaultsHEIC5K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A rich copy end to end: render the annotations, encode the PNG once, build the RTF, HTML and
// plain text around it.
static void BM_CopyRichPaste5K(benchmark::State& state)
{
    AnnotationDocument document;
    const QString comments[] = {QStringLiteral("The title is cut off on narrow windows"),
                                QStringLiteral("Use the brand colour for this button"),
                                QStringLiteral("Spacing differs from the mockup: 24 vs 16"),
                                QStringLiteral("Typo: \"recieve\""), QStringLiteral("Move this below the fold")};
    // The five pins sit in a row at y = 300, with x = 400, 800, 1200, 1600 and 2000, so all of
    // them fall inside the 5120-pixel-wide capture.
    double x = 400;
    for (const QString& comment : comments) {
        document.addAnnotation(AnnotationItem(AnnotationKind::NumberedPin{Point(x, 300), std::nullopt, comment}),
                               false);
        x += 400;
    }
    // Taken once all the annotations are in, so the list covers all five pins. Building the
    // document and this list stays outside the timed loop.
    const QList<NumberedPinEntry> pins = document.numberedPins();
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<ClipboardPayload> payload = ClipboardWriter::buildPayload(
            screenshot5K(), document.state(), pins, 2, CopyMode::richPaste, FooterTheme::light, false, std::nullopt);
        // Counts the PNG alone, not the text formats built around it. A payload without a PNG
        // counts as 0 and so fails the benchmark below.
        bytes = payload && payload->pngData ? payload->pngData->size() : 0;
        benchmark::DoNotOptimize(payload);
    }
    state.counters["bytes"] = double(bytes);
    if (bytes == 0)
        state.SkipWithError("copy failed");
}
BENCHMARK(BM_CopyRichPaste5K)->Unit(benchmark::kMillisecond)->UseRealTime();

// The editor's Image, Card and 2-step copies of a 5K capture with a commented pin, as the main
// thread makes them: render, encode, and the item handed to the clipboard (one that keeps
// nothing, so that only the copy's own work is measured). `held_MB` is what the item's flavours
// hold once handed over, not counting any made later.
static void BM_EditorCopy5K(benchmark::State& state)
{
    // The argument is an index into this array, so the DenseRange(0, 2) in the registration must
    // match its length: 0 is imageOnly, 1 bakedCard and 2 twoStepPaste. The label puts the mode's
    // name beside the number in the results.
    const CopyMode mode = std::array{CopyMode::imageOnly, CopyMode::bakedCard, CopyMode::twoStepPaste}[state.range(0)];
    state.SetLabel(rawValue(mode).toStdString());
    AnnotationDocument document;
    document.addAnnotation(AnnotationItem(AnnotationKind::NumberedPin{Point(400, 300), std::nullopt,
                                                                      QStringLiteral("The title is cut off")}),
                           false);
    const QList<NumberedPinEntry> pins = document.numberedPins();
    quillora::bench::NullClipboard clipboard;
    for (auto _ : state) {
        if (!ClipboardWriter::copyToClipboard(screenshot5K(), document.state(), pins, 2, mode, FooterTheme::light,
                                              false, std::nullopt, clipboard))
            state.SkipWithError("copy failed");
    }
    // Builds the payload once more after the timed loop, because the copy above returns no
    // flavours to measure. This extra work does not count in the reported time.
    const std::optional<ClipboardPayload> payload = ClipboardWriter::buildPayload(
        screenshot5K(), document.state(), pins, 2, mode, FooterTheme::light, false, std::nullopt);
    double held = 0;
    if (payload)
        for (const auto& [type, bytes] : ClipboardWriter::clipboardItem(*payload).flavours)
            held += double(bytes.size()) / (1 << 20);
    state.counters["held_MB"] = held;
}
BENCHMARK(BM_EditorCopy5K)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parallel encoder of a 5K screen on a quiet and on a loaded machine (range 1: 0, or two and
// a half busy threads a core); range 0 is the thread count, 0 for the one the encoder picks for
// the machine, else as many as given (one a core is what it picked before it looked at the load).
// "slowest_ms": the slowest encode.
static void BM_EncodePNG5KUnderLoad(benchmark::State& state)
{
    const QImage& image = screenshot5K();
    // Constructed before the loop and alive until the function returns, so the load spans all the
    // timed encodes. With a second argument of 0 it is given zero busy threads.
    const bench::BusyMachine load(state.range(1) == 1 ? bench::BusyMachine::loadedMachine() : 0);
    // The argument acts as a switch rather than a count: 1 becomes one thread per hardware thread,
    // for example 16 on a machine that reports 16, and 0 is passed on so that the encoder picks.
    // hardware_concurrency may return 0 when it cannot tell, which would read as "pick for me",
    // hence the minimum of 1.
    const int threads = state.range(0) == 1 ? int(std::max(1u, std::thread::hardware_concurrency())) : 0;
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::optional<QByteArray> png = PngEncoder::encodeParallel(image, threads);
        // Keeps the worst of the iterations, in milliseconds, since the mean the library reports
        // can hide a single encode held up by the load.
        slowest = std::max(slowest, double(clock.nsecsElapsed()) / 1e6);
        if (!png) {
            state.SkipWithError("encoding failed");
            return;
        }
        benchmark::DoNotOptimize(png->constData());
    }
    state.counters["slowest_ms"] = slowest;
}
// Two thread choices on two machine states make 4 runs. Each has ten iterations, so the slowest
// encode is drawn from equally many samples in all of them.
BENCHMARK(BM_EncodePNG5KUnderLoad)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->ArgsProduct({{0, 1}, {0, 1}});
