// Flattened export and redaction effects on capture-sized images.
#include "Rendering/AnnotationRenderer.h"

#include <benchmark/benchmark.h>

#include <QPainter>

#include <cmath>

using namespace quillora;

namespace {

// An opaque capture with some structure (gradients and stripes), as a screen grab would be.
QImage capture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, which is what makes the cast valid.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Red is a ramp across the width, XORed with a band number that changes every 7 rows;
        // green is a ramp down the height; blue switches between 0 and 200 in small cells. At 5120
        // x 2880, pixel (2560, 70) gives red 127 ^ 10 = 117, green 6 and blue 0. Red cannot pass
        // 255, as the ramp ends at 254 and the XOR touches only the low five bits.
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 255 / width) ^ ((y / 7) & 31), (y * 255 / std::max(height, 1)) & 255,
                          ((x / 9 + y / 5) & 1) * 200);
    }
    return image;
}

// Sets only the colour; the rest of the style keeps its defaults.
AnnotationItem make(AnnotationKind kind, ColorRGBA color = NamedColor::electricQuil)
{
    return AnnotationItem(std::move(kind), AnnotationStyle(color));
}

// A sine wave of `count` points, running `length` to the right of `from` and swinging 40 points
// above and below it.
QList<Point> stroke(Point from, double length, int count, double phase)
{
    QList<Point> points;
    for (int i = 0; i < count; ++i) {
        // Runs from 0 to 1 with both ends included, so the last point lies exactly `length` away.
        // It needs a count of at least 2, as a count of 1 would divide by zero.
        const double t = double(i) / (count - 1);
        points.append(Point(from.x + t * length, from.y + 40 * std::sin(t * 12 + phase)));
    }
    return points;
}

// The standard scene, laid out over a canvas of w x h points.
AnnotationDocumentState standardScene(double w, double h)
{
    // The scene comes to 50 marks: 8 redactions, a spotlight, 2 magnifiers, 10 each of arrows,
    // rectangles and pins, 5 texts and 4 freehand strokes.
    AnnotationDocumentState state;
    QList<AnnotationItem>& items = state.annotations;
    // Turns fractions of the canvas into points: at(0.5, 0.5) on 2560 x 1440 is (1280, 720).
    const auto at = [&](double fx, double fy) { return Point(fx * w, fy * h); };
    // The positions follow the canvas but the 400 x 200 size does not. On a canvas 1440 points
    // wide the patches start at x 72, 504 and 936, so they neither overlap nor run past the edge;
    // a much narrower canvas would change that.
    for (int i = 0; i < 3; ++i) {
        items.append(
            make(AnnotationKind::Redact{Rect(at(0.05 + 0.3 * i, 0.05).x, at(0, 0.05).y, 400, 200), RedactMode::blur}));
        items.append(make(
            AnnotationKind::Redact{Rect(at(0.05 + 0.3 * i, 0.3).x, at(0, 0.3).y, 400, 200), RedactMode::pixelate}));
    }
    items.append(make(AnnotationKind::Redact{Rect(at(0.1, 0.55).x, at(0, 0.55).y, 300, 80), RedactMode::solid},
                      NamedColor::black));
    items.append(make(AnnotationKind::Redact{Rect(at(0.6, 0.55).x, at(0, 0.55).y, 300, 80), RedactMode::solid},
                      NamedColor::black));
    items.append(make(AnnotationKind::Spotlight{Rect(at(0.4, 0.4).x, at(0, 0.4).y, 0.25 * w, 0.25 * h), true, 0.6}));
    items.append(make(AnnotationKind::Magnifier{at(0.2, 0.75), 80, 2, std::nullopt}, NamedColor::blue));
    items.append(make(AnnotationKind::Magnifier{at(0.8, 0.75), 80, 2, Point(-60, -200)}, NamedColor::blue));
    for (int i = 0; i < 10; ++i) {
        // Goes from 0.05 to 0.86, so the widest offset below, 0.06 for the rectangles, still ends
        // inside the canvas at 0.92.
        const double f = 0.05 + 0.09 * i;
        // Odd arrows carry the optional third point and even ones do not, so both forms are
        // rendered five times.
        items.append(make(AnnotationKind::Arrow{at(f, 0.62), at(f + 0.05, 0.7),
                                                i % 2 ? std::optional<Point>(at(f + 0.05, 0.62)) : std::nullopt}));
        items.append(make(AnnotationKind::Rectangle{Rect(at(f, 0.82).x, at(0, 0.82).y, 0.06 * w, 0.1 * h), 8},
                          NamedColor::green));
        items.append(make(AnnotationKind::NumberedPin{at(f + 0.02, 0.5), at(f + 0.04, 0.56),
                                                      QStringLiteral("Comment number %1 on this pin").arg(i + 1)}));
    }
    for (int i = 0; i < 5; ++i)
        items.append(
            make(AnnotationKind::Text{at(0.1 + 0.17 * i, 0.93), QStringLiteral("Label %1\nsecond line").arg(i)}));
    for (int i = 0; i < 3; ++i)
        items.append(
            make(AnnotationKind::Freehand{stroke(at(0.1 + 0.28 * i, 0.2), 0.2 * w, 200, i), false}, NamedColor::red));
    items.append(make(AnnotationKind::Freehand{stroke(at(0.3, 0.45), 0.3 * w, 200, 1), true}, NamedColor::yellow));
    return state;
}

const QImage& capture5K()
{
    // Generated on first use and then shared. Callers ask for it before their timed loop starts.
    static const QImage image = capture(5120, 2880);
    return image;
}

// The floor for the render benchmarks: allocating an output image and drawing the capture into it
// once, with no marks.
void BM_BaselineDrawImage5K(benchmark::State& state)
{
    const QImage& base = capture5K();
    for (auto _ : state) {
        QImage out(base.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&out);
        painter.drawImage(0, 0, base);
        painter.end();
        benchmark::DoNotOptimize(out.constBits());
    }
}
// Real time also counts work done on other threads, which the CPU time of the calling thread would
// miss.
BENCHMARK(BM_BaselineDrawImage5K)->Unit(benchmark::kMillisecond)->UseRealTime();

// Flattens the scene at scale 2 on every iteration; a failed render, or one of another size
// than the expected, spoils the run.
void runRender(benchmark::State& state, const QImage& base, const AnnotationDocumentState& scene,
               std::optional<QSize> expected = std::nullopt)
{
    for (auto _ : state) {
        std::optional<QImage> out = AnnotationRenderer::render(base, scene, 2);
        if (!out || (expected && out->size() != *expected))
            state.SkipWithError("render failed");
        benchmark::DoNotOptimize(out);
    }
}

void BM_RenderStandardScene5K(benchmark::State& state)
{
    // 2560 x 1440 points at scale 2 cover the whole 5120 x 2880 capture.
    runRender(state, capture5K(), standardScene(2560, 1440));
}
BENCHMARK(BM_RenderStandardScene5K)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderCroppedThumbnailTall(benchmark::State& state)
{
    const QImage base = capture(2880, 30000);
    AnnotationDocumentState scene = standardScene(1440, 1800);
    // The scene is laid out over the crop alone, and 1440 x 1800 points at scale 2 give the
    // expected 2880 x 3600 pixels out of a base 30000 rows tall.
    scene.cropRect = Rect(0, 0, 1440, 1800);
    runRender(state, base, scene, QSize(2880, 3600));
}
BENCHMARK(BM_RenderCroppedThumbnailTall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderUncropped2880x3600(benchmark::State& state)
{
    // The same scene and output size as the cropped benchmark, but from a base no larger than the
    // output, so the gap between the two is the price of the tall base. The temporary capture
    // lives until runRender() returns.
    runRender(state, capture(2880, 3600), standardScene(1440, 1800));
}
BENCHMARK(BM_RenderUncropped2880x3600)->Unit(benchmark::kMillisecond)->UseRealTime();

// 400 x 200 points at scale 2: an 800 x 400 pixel patch; strength 1 gives a 20-pixel blur
// radius and 24-pixel blocks.
void redactPatch(benchmark::State& state, RedactMode mode)
{
    const QImage& base = capture5K();
    for (auto _ : state) {
        std::optional<QImage> patch =
            AnnotationRenderer::renderRedactPatch(Rect(300, 200, 400, 200), mode, 1, NamedColor::black, base, 2);
        if (!patch || patch->size() != QSize(800, 400))
            state.SkipWithError("no patch");
        benchmark::DoNotOptimize(patch);
    }
}

void BM_BlurPatch(benchmark::State& state)
{
    redactPatch(state, RedactMode::blur);
}
BENCHMARK(BM_BlurPatch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PixelatePatch(benchmark::State& state)
{
    redactPatch(state, RedactMode::pixelate);
}
BENCHMARK(BM_PixelatePatch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
