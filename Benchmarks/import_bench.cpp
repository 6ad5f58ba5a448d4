// A 16384 x 16384 PNG (the largest image the program takes) coming in from outside: how long
// the main thread is held at a time while it is pasted from the clipboard into the editor, and
// how far memory peaks meanwhile; what the portal's answer of that size costs to read; and what
// the first paint of the editor's tray costs when that capture has no thumbnail file.
#include "Editor/Session/EditorSession.h"
#include "Editor/Tray/CaptureTrayView.h"
#include "Platform/Clipboard.h"
#include "Platform/PngEncoder.h"
#include "Platform/Portal/PortalScreenshot.h"
#include "Preferences/AppSettings.h"
#include "Storage/CaptureLibraryStore.h"
#include "Storage/ImageImportService.h"
#include "Support/NoDialogs.h"
#include "Support/QtScheduler.h"
#include "Support/SyntheticImages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace quillora;

namespace {

constexpr int side = 16384;

// Offers one PNG, as another program holding an image on the clipboard does.
class OfferingClipboard final : public Clipboard {
public:
    explicit OfferingClipboard(QByteArray png) : m_png(std::move(png)) {}
    bool write(const ClipboardItem&) override { return true; }
    QStringList formats() const override { return {QStringLiteral("image/png")}; }
    QByteArray data(const QString& type) const override
    {
        return type == QLatin1String("image/png") ? m_png : QByteArray();
    }
    std::optional<QImage> image() const override { return std::nullopt; }
    quint64 changeCount() const override { return 1; }

private:
    QByteArray m_png;
};

// The screenshot pattern tiled over the whole side, encoded once.
const QByteArray& largePng()
{
    static const QByteArray png = [] {
        const QImage tile = SyntheticImages::screenshot(2048, 2048);
        QImage image(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y)
            std::copy_n(reinterpret_cast<const quint32*>(tile.constScanLine(y % 2048)), 2048,
                        reinterpret_cast<quint32*>(image.scanLine(y)));
        for (int y = 0; y < side; ++y)
            for (int x = 2048; x < side; x += 2048)
                std::copy_n(reinterpret_cast<const quint32*>(image.constScanLine(y)), 2048,
                            reinterpret_cast<quint32*>(image.scanLine(y)) + x);
        return PngEncoder::encode(image).value_or(QByteArray());
    }();
    return png;
}

std::int64_t statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Starts a new peak of the resident memory at what is resident now.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The longest the main thread went without running a 2 ms timer while `busy` holds.
template <typename Busy>
double longestHold(Busy busy)
{
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(2);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    ticks.start();
    while (busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    longest = std::max(longest, sinceTick.nsecsElapsed());
    return double(longest) / 1e6;
}

void BM_PasteClipboardImage16K(benchmark::State& state)
{
    const QByteArray& png = largePng();
    for (auto _ : state) {
        QTemporaryDir dir;
        CaptureLibraryStore store(dir.path() + QStringLiteral("/Library"));
        AppSettings settings(dir.path() + QStringLiteral("/Quillora.conf"));
        OfferingClipboard clipboard(png);
        QtScheduler scheduler;
        bench::NoDialogs dialogs;
        EditorSession session(store, settings, EditorSessionServices{clipboard, scheduler, dialogs, nullptr});
        resetPeak();
        const std::int64_t before = statusKilobytes("VmRSS:");
        QElapsedTimer total;
        total.start();
        if (!session.importFromClipboard(false))
            state.SkipWithError("the paste did not start");
        const double held = longestHold([&] { return session.isReadingImage(); });
        state.counters["total_ms"] = double(total.nsecsElapsed()) / 1e6;
        state.counters["gui_held_ms"] = held;
        state.counters["peak_MB"] = double(statusKilobytes("VmHWM:") - before) / 1024;
        state.counters["png_MB"] = double(png.size()) / (1 << 20);
        if (!session.baseImage() || session.baseImage()->width() != side)
            state.SkipWithError("the image did not land in the editor");
    }
}
BENCHMARK(BM_PasteClipboardImage16K)->Unit(benchmark::kMillisecond)->Iterations(1);

// What reading the portal's answer costs; before it moved to a worker, the main thread waited
// this long.
void BM_ReadPortalAnswer16K(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(largePng()) != largePng().size())
        state.SkipWithError("cannot write the answer's file");
    file.close();
    for (auto _ : state) {
        resetPeak();
        const std::int64_t before = statusKilobytes("VmRSS:");
        const Expected<QImage> image = PortalScreenshot::readAnswer(
            {{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}}, QDateTime::currentDateTimeUtc());
        if (!image || image->width() != side)
            state.SkipWithError("the answer did not read");
        state.counters["peak_MB"] = double(statusKilobytes("VmHWM:") - before) / 1024;
    }
}
BENCHMARK(BM_ReadPortalAnswer16K)->Unit(benchmark::kMillisecond)->Iterations(1);

// A capture of that size whose thumbnail file is missing (an image dropped into the library
// folder): the tray's first paint, and the memory it peaks at.
void BM_TrayFirstPaintWithoutThumbnail16K(benchmark::State& state)
{
    const Expected<ImportedImage> image = ImageImportService::decode(largePng(), QString());
    if (!image)
        state.SkipWithError("the image did not decode");
    for (auto _ : state) {
        QTemporaryDir dir;
        CaptureLibraryStore store(dir.path() + QStringLiteral("/Library"));
        AppSettings settings(dir.path() + QStringLiteral("/Quillora.conf"));
        OfferingClipboard clipboard(QByteArray{});
        QtScheduler scheduler;
        bench::NoDialogs dialogs;
        const Expected<CaptureItem> item = store.saveNewCapture(image->image, 1, QString(), {});
        if (!item || !QFile::remove(store.thumbnailURL(item->id)))
            state.SkipWithError("cannot make the capture");
        EditorSession session(store, settings, EditorSessionServices{clipboard, scheduler, dialogs, nullptr});
        CaptureTrayView tray(session);
        tray.resize(1100, tray.sizeHint().height());
        tray.show();
        resetPeak();
        const std::int64_t before = statusKilobytes("VmRSS:");
        QElapsedTimer paint;
        paint.start();
        benchmark::DoNotOptimize(tray.grab());
        state.counters["paint_ms"] = double(paint.nsecsElapsed()) / 1e6;
        state.counters["peak_MB"] = double(statusKilobytes("VmHWM:") - before) / 1024;
    }
}
BENCHMARK(BM_TrayFirstPaintWithoutThumbnail16K)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
