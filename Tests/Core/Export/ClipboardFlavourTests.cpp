#include "Support/FakeClipboard.h"

#include "Export/ClipboardWriter.h"
#include "Export/ImageEncoder.h"
#include "Models/AnnotationDocument.h"
#include "Platform/DeferredMimeData.h"
#include "Platform/QtClipboard.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace quillora;
using namespace quillora::test;

namespace {

const QString kTiff = QStringLiteral("image/tiff");
const QString kPng = QStringLiteral("image/png");

// Polls `done` for up to five seconds, turning the event loop between tries.
template <typename Condition>
bool eventually(Condition done)
{
    QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return true;
}

// A producer that counts its runs and notes the thread it ran on.
struct CountingProducer {
    std::atomic<int> runs = 0;
    std::atomic<bool> offMainThread = false;

    DeferredFlavour flavour(const QByteArray& bytes)
    {
        return DeferredFlavour(kTiff, [this, bytes] {
            offMainThread = QThread::currentThread() != QCoreApplication::instance()->thread();
            ++runs;
            return bytes;
        });
    }
};

// What the system clipboard hands a program asking for `type` (the request Qt answers through
// retrieveData, once per request).
QByteArray request(const QString& type)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return mime ? mime->data(type) : QByteArray();
}

// A capture with a commented pin as the editor copies it.
struct EditorCapture {
    QImage image;
    AnnotationDocument document;
};

void makeCapture(EditorCapture& capture, int width, int height)
{
    capture.image = QImage(width, height, QImage::Format_RGB32);
    capture.image.fill(QColor(30, 120, 220));
    capture.document.addAnnotation(
        AnnotationItem(AnnotationKind::NumberedPin{Point(40, 40), std::nullopt, QStringLiteral("Note")}), false);
}

bool editorCopy(const EditorCapture& capture, CopyMode mode, double scale, Clipboard& clipboard)
{
    return ClipboardWriter::copyToClipboard(capture.image, capture.document.state(), capture.document.numberedPins(),
                                            scale, mode, FooterTheme::light, false, std::nullopt, clipboard);
}

QImage readBack(const QByteArray& bytes, const char* format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.read();
}

} // namespace

TEST(ClipboardFlavourTest, HundredRequestsMakeTheFlavourOnceAndShareItsBytes)
{
    const QByteArray tiff(4 << 20, 'T');
    CountingProducer producer;
    ClipboardItem item;
    item.add(kPng, QByteArrayLiteral("png"));
    item.addDeferred(producer.flavour(tiff));
    QtClipboard clipboard;
    ASSERT_TRUE(clipboard.write(item));

    // Begun as soon as the item is set, off the main thread, before any program asks.
    EXPECT_TRUE(eventually([&] { return producer.runs == 1; }));
    EXPECT_TRUE(producer.offMainThread);
    const QByteArray first = request(kTiff);
    ASSERT_EQ(first, tiff);
    for (int i = 0; i < 100; ++i) {
        const QByteArray again = request(kTiff);
        ASSERT_EQ(again.constData(), first.constData()) << "request " << i << " made its own copy";
    }
    EXPECT_EQ(producer.runs, 1);
    // Reading the item through a fake clipboard shares the one making too.
    FakeClipboard fake;
    ASSERT_TRUE(fake.write(item));
    EXPECT_EQ(fake.data(kTiff).constData(), first.constData());
    EXPECT_EQ(producer.runs, 1);
}

TEST(ClipboardFlavourTest, AFlavourAskedForBeforeItsTurnIsMadeOnceByTheAsker)
{
    CountingProducer producer;
    const DeferredFlavour flavour = producer.flavour(QByteArrayLiteral("made"));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(flavour.bytes(), QByteArrayLiteral("made"));
    flavour.start();
    EXPECT_EQ(producer.runs, 1);
    EXPECT_FALSE(producer.offMainThread);
}

TEST(ClipboardFlavourTest, ReplacedItemsLetTheirBytesGo)
{
    CountingProducer producer;
    auto input = std::make_shared<int>(7);
    std::weak_ptr<int> inputSeen = input;
    ClipboardItem item;
    item.addDeferred(DeferredFlavour(kTiff, [&producer, input = std::move(input)] {
        ++producer.runs;
        return QByteArray(1 << 20, char(*input));
    }));
    QtClipboard clipboard;
    ASSERT_TRUE(clipboard.write(item));
    item = ClipboardItem();
    QByteArray held = request(kTiff);
    ASSERT_EQ(held.size(), 1 << 20);
    // Made: the maker's inputs are gone, the bytes are shared with the clipboard.
    EXPECT_TRUE(eventually([&] { return inputSeen.expired(); }));
    EXPECT_FALSE(held.isDetached());

    ClipboardItem next;
    next.add(kPng, QByteArrayLiteral("next"));
    ASSERT_TRUE(clipboard.write(next));
    EXPECT_TRUE(eventually([&] { return held.isDetached(); })) << "the replaced item still holds its TIFF";
    EXPECT_TRUE(request(kTiff).isEmpty());
    EXPECT_EQ(producer.runs, 1);
}

// Copies in quick succession: one flavour is made at a time, and one whose item was replaced
// before its turn is never made.
TEST(ClipboardFlavourTest, AFlavourReplacedBeforeItsTurnIsNeverMade)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool blockerRunning = false, released = false;
    std::atomic<int> blockerRuns = 0;
    const DeferredFlavour blocker(kTiff, [&] {
        ++blockerRuns;
        std::unique_lock lock(mutex);
        blockerRunning = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        return QByteArrayLiteral("first");
    });
    blocker.start();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return blockerRunning; }));
    }
    CountingProducer replaced;
    std::optional<DeferredFlavour> queued = replaced.flavour(QByteArrayLiteral("second"));
    queued->start();
    queued.reset();
    CountingProducer kept;
    const DeferredFlavour last = kept.flavour(QByteArrayLiteral("third"));
    last.start();
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    EXPECT_EQ(blocker.bytes(), QByteArrayLiteral("first"));
    EXPECT_TRUE(eventually([&] { return kept.runs == 1; }));
    EXPECT_TRUE(kept.offMainThread);
    EXPECT_EQ(last.bytes(), QByteArrayLiteral("third"));
    EXPECT_EQ(replaced.runs, 0);
    EXPECT_EQ(blockerRuns, 1);
}

// The editor's Card, Image and 2-step copies offer their TIFF made once, as a fresh capture does:
// the copy itself encodes only the PNG.
TEST(ClipboardFlavourTest, EditorCopiesMakeTheirTiffOnceOnRequest)
{
    EditorCapture capture;
    makeCapture(capture, 640, 400);
    for (const CopyMode mode : {CopyMode::bakedCard, CopyMode::imageOnly, CopyMode::twoStepPaste}) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        FakeClipboard fake;
        ASSERT_TRUE(editorCopy(capture, mode, 2, fake));
        for (const auto& [type, bytes] : fake.contents.flavours)
            EXPECT_NE(type, kTiff) << "the TIFF was made by the copy";
        ASSERT_EQ(fake.contents.deferred.size(), 1);
        EXPECT_EQ(fake.contents.deferred[0].mimeType(), kTiff);

        ASSERT_TRUE(editorCopy(capture, mode, 2, Clipboard::system()));
        const QByteArray first = request(kTiff);
        ASSERT_FALSE(first.isEmpty());
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(request(kTiff).constData(), first.constData()) << "request " << i;
    }
    // A fresh capture's item, from the library's PNG.
    const std::optional<EncodedImage> png = ImageEncoder::encode(capture.image, ExportImageFormat::png, 0.9);
    ASSERT_TRUE(png);
    ASSERT_TRUE(ClipboardWriter::writeImageOnly(png->bytes, 2, Clipboard::system()));
    const QByteArray first = request(kTiff);
    ASSERT_FALSE(first.isEmpty());
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(request(kTiff).constData(), first.constData()) << "request " << i;
}

// Every image flavour of a copy says one resolution, 96 dpi times the scale, so that a program
// taking the TIFF sizes it as one taking the PNG.
TEST(ClipboardFlavourTest, PngAndTiffSayOneResolution)
{
    EditorCapture capture;
    makeCapture(capture, 300, 200);
    for (const double scale : {1.0, 1.5, 2.0}) {
        const int dotsPerMeter = int(std::lround(96 * scale / 0.0254));
        FakeClipboard fresh, editor, card;
        ASSERT_TRUE(ClipboardWriter::writeImageOnly(capture.image, scale, fresh));
        ASSERT_TRUE(editorCopy(capture, CopyMode::imageOnly, scale, editor));
        ASSERT_TRUE(editorCopy(capture, CopyMode::bakedCard, scale, card));
        for (const FakeClipboard* clipboard : {&fresh, &editor, &card}) {
            SCOPED_TRACE(scale);
            const QImage png = readBack(clipboard->data(kPng), "png");
            const QImage tiff = readBack(clipboard->data(kTiff), "tiff");
            ASSERT_FALSE(png.isNull() || tiff.isNull());
            EXPECT_EQ(tiff.size(), png.size());
            EXPECT_EQ(png.dotsPerMeterX(), dotsPerMeter);
            EXPECT_EQ(tiff.dotsPerMeterX(), png.dotsPerMeterX());
            EXPECT_EQ(tiff.dotsPerMeterY(), png.dotsPerMeterY());
        }
    }
}
