#pragma once

// A session on a fresh library with the canvas in its scroll area, sized so that an 800 x 600
// capture shows at zoom 1, and helpers that send real mouse and key events to the canvas.
#include "Editor/Canvas/CanvasScrollView.h"
#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/Session/EditorSession.h"
#include "Models/AnnotationDocument.h"
#include "Preferences/AppSettings.h"
#include "Shell/AppliedLook.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/FakeClipboard.h"
#include "Support/FakeFileDialogs.h"
#include "Support/ManualScheduler.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace quillora::test {

inline QImage gradientImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40 + (x * 150) / width, 90 + (y * 120) / height, 200 - (x * 80) / width));
    return image;
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        const QString settingsDir = root.filePath(QStringLiteral("settings"));
        QDir().mkpath(settingsDir);
        settings = std::make_unique<AppSettings>(settingsDir + QStringLiteral("/Quillora.conf"));
        // The look and language follow the settings as in the program.
        AppliedLook::follow(*settings);
        library = std::make_unique<CaptureLibraryStore>(root.filePath(QStringLiteral("Library")));
        session = std::make_unique<EditorSession>(*library, *settings,
                                                  EditorSessionServices{clipboard, scheduler, dialogs, nullptr});
        scroll = std::make_unique<CanvasScrollView>(*session);
        scroll->resize(1000, 800);
        canvas = scroll->canvas();
    }

    void TearDown() override
    {
        scroll.reset();
        session.reset();
    }

    CaptureItem openCapture(const AnnotationDocumentState& state = {}, int width = 800, int height = 600,
                            double scale = 1, const QString& title = QStringLiteral("Shot"))
    {
        Expected<CaptureItem> item = library->saveNewCapture(gradientImage(width, height), scale, title, state);
        EXPECT_TRUE(item.hasValue());
        session->openCapture(item.value(), false);
        settle();
        return item.value();
    }

    // Lets the canvas take in the session's changes and the viewport's size.
    void settle()
    {
        QCoreApplication::processEvents();
        canvas->refreshFromSession();
    }

    AnnotationDocument& document() const { return *session->document(); }
    const QList<AnnotationItem>& items() const { return document().annotations(); }
    // How many undo steps the document holds (undone and redone again to count them).
    int undoDepth()
    {
        int depth = 0;
        while (document().canUndo()) {
            document().undo();
            ++depth;
        }
        for (int i = 0; i < depth; ++i)
            document().redo();
        return depth;
    }

    QPointF view(Point image) const { return canvas->geometry().toView(image).toQt(); }

    void mouse(QEvent::Type type, Point image, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouseAtView(type, view(image), button, buttons, modifiers);
    }
    void mouseAtView(QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, local, canvas->mapToGlobal(local), button, buttons, modifiers);
        QApplication::sendEvent(canvas, &event);
    }
    // A drag in view points, as a hand moves the pointer while the canvas resizes under it.
    void dragInView(QPointF from, QPointF to)
    {
        mouseAtView(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 10; ++i)
            mouseAtView(QEvent::MouseMove, from + (to - from) * i / 10.0, Qt::NoButton, Qt::LeftButton);
        mouseAtView(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void press(Point p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
    }
    void doubleClick(Point p)
    {
        press(p);
        release(p);
        mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        release(p);
    }
    void moveTo(Point p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, m);
    }
    void release(Point p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
    }
    void click(Point p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(p, m);
        release(p, m);
    }
    // A press, moves in steps of at most 4 image points, and a release.
    void drag(Point from, Point to, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(from, m);
        const int steps = std::max(1, int(std::ceil(std::hypot(to.x - from.x, to.y - from.y) / 4)));
        for (int i = 1; i <= steps; ++i)
            moveTo(Point(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps), m);
        release(to, m);
    }
    // Returns whether the canvas accepted the key.
    bool key(int key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, m, text);
        event.ignore();
        QApplication::sendEvent(canvas, &event);
        return event.isAccepted();
    }

    // How many times the open capture's document file has been written since the call.
    QSignalSpy* watchSaves()
    {
        saves = std::make_unique<QSignalSpy>(library.get(), &CaptureLibraryStore::itemsChanged);
        return saves.get();
    }

    QTemporaryDir root;
    ManualScheduler scheduler;
    FakeClipboard clipboard;
    FakeFileDialogs dialogs;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<CaptureLibraryStore> library;
    std::unique_ptr<EditorSession> session;
    std::unique_ptr<CanvasScrollView> scroll;
    VectorCanvasView* canvas = nullptr;
    std::unique_ptr<QSignalSpy> saves;
};

} // namespace quillora::test
