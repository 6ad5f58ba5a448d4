#pragma once

// A session on a fresh library folder and a throw-away settings file, with the manual scheduler,
// the fake clipboard and dialogs and a recording two-step strip.
#include "Editor/Session/EditorSession.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Shell/AppliedLook.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/FakeClipboard.h"
#include "Support/FakeFileDialogs.h"
#include "Support/ManualScheduler.h"
#include "Support/RecordingTwoStepPastePresenter.h"
#include "Support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace quillora::test {

using namespace std::chrono_literals;

inline QImage solidImage(int width, int height, QRgb color = qRgb(40, 120, 200))
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// PNG bytes of an image; dpi 144 makes the import read it at scale 2.
inline QByteArray pngBytes(const QImage& source, int dpi = 72)
{
    QImage image = source;
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline ClipboardItem pngItem(const QByteArray& png)
{
    ClipboardItem item;
    item.add(QStringLiteral("image/png"), png);
    return item;
}

inline AnnotationItem pinAt(double x, double y, const QString& comment = {})
{
    return AnnotationItem(AnnotationKind(AnnotationKind::NumberedPin{Point(x, y), std::nullopt, comment}));
}

inline AnnotationItem rectangleAt(const Rect& rect)
{
    return AnnotationItem(AnnotationKind(AnnotationKind::Rectangle{rect, 0}));
}

inline AnnotationDocumentState stateWith(QList<AnnotationItem> annotations)
{
    AnnotationDocumentState state;
    state.annotations = std::move(annotations);
    return state;
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        session.reset();
        const QString settingsDir = root.filePath(QStringLiteral("settings"));
        QDir().mkpath(settingsDir);
        settings = std::make_unique<AppSettings>(settingsDir + QStringLiteral("/Quillora.conf"));
        // The look and language follow the settings as in the program.
        AppliedLook::follow(*settings);
        saveFolder = root.filePath(QStringLiteral("Saves"));
        settings->setSaveDirectoryPath(saveFolder);
        // A folder of its own per set-up, so a table can start afresh for each row.
        const QString folder = root.filePath(QStringLiteral("Library-") + QUuid::createUuid().toString(QUuid::Id128));
        library = std::make_unique<CaptureLibraryStore>(folder, [this] {
            // One second apart, so newer captures sort first in a fixed order.
            time = time.addSecs(1);
            return time;
        });
        session = makeSession();
        shownToasts.clear();
        strip.showings.clear();
        recordToasts();
    }

    std::unique_ptr<EditorSession> makeSession()
    {
        return std::make_unique<EditorSession>(*library, *settings,
                                               EditorSessionServices{clipboard, scheduler, dialogs, &strip});
    }

    // Every toast text shown, in order.
    void recordToasts()
    {
        QObject::connect(session.get(), &EditorSession::toastMessageChanged, [this] {
            if (session->toastMessage())
                shownToasts.append(*session->toastMessage());
        });
    }

    CaptureItem addCapture(const QString& title, const AnnotationDocumentState& state = {}, int width = 800,
                           int height = 600, double scale = 1)
    {
        Expected<CaptureItem> item = library->saveNewCapture(solidImage(width, height), scale, title, state);
        EXPECT_TRUE(item.hasValue());
        return item.value();
    }

    CaptureItem openNew(const QString& title, const AnnotationDocumentState& state = {}, int width = 800,
                        int height = 600, double scale = 1)
    {
        const CaptureItem item = addCapture(title, state, width, height, scale);
        session->openCapture(item, false);
        return item;
    }

    AnnotationDocumentState stored(const QUuid& id) { return library->loadDocumentState(id); }

    std::optional<CaptureItem> entry(const QUuid& id) const
    {
        for (const CaptureItem& item : library->items())
            if (item.id == id)
                return item;
        return std::nullopt;
    }

    // Lets any toast up run out, so the next one is seen even when its text is the same.
    void clearToasts()
    {
        scheduler.advance(EditorSession::toastDuration);
        shownToasts.clear();
    }

    QString lastToast() const { return shownToasts.isEmpty() ? QString() : shownToasts.constLast(); }

    // Clipboard images and dropped data are read off the main thread: waits for the one under way.
    [[nodiscard]] bool imageReadSettles()
    {
        return QTest::qWaitFor([this] { return !session->isReadingImage(); }, 10000);
    }

    QTemporaryDir root;
    QDateTime time = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    QString saveFolder;
    ManualScheduler scheduler;
    FakeClipboard clipboard;
    FakeFileDialogs dialogs;
    RecordingTwoStepPastePresenter strip;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<CaptureLibraryStore> library;
    std::unique_ptr<EditorSession> session;
    QStringList shownToasts;
};

} // namespace quillora::test
