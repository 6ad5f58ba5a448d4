#pragma once

// One editor window on a real X display with a fake clipboard and dialogs, and the pointer and
// keys of a person through xdotool.
#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/Views/EditorView.h"
#include "Editor/Window/EditorWindow.h"
#include "Editor/Window/EditorWindowController.h"
#include "Preferences/AppSettings.h"
#include "Shell/AppliedLook.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/FakeClipboard.h"
#include "Support/FakeFileDialogs.h"
#include "Support/PageCapture.h"
#include "Support/TestDesktopWindows.h"
#include "Support/TestEnvironment.h"
#include "Support/Xdotool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quillora::test {

class EditorWindowX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(root.isValid());
        settings = std::make_unique<AppSettings>(root.filePath(QStringLiteral("Quillora.conf")));
        // The look and language follow the settings as in the program.
        AppliedLook::follow(*settings);
        library = std::make_unique<CaptureLibraryStore>(root.filePath(QStringLiteral("Library")));
        controller = std::make_unique<EditorWindowController>(
            *library, *settings, test::desktopWindows(),
            EditorSessionServices{clipboard, Scheduler::system(), dialogs, nullptr});
    }

    void openOnScreen(const CaptureItem& item)
    {
        controller->open(item, false);
        EditorWindow* window = controller->window();
        window->move(40, 40);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 10000));
        QTest::qWait(200);
        canvas()->refreshFromSession();
    }

    VectorCanvasView* canvas() const { return controller->view()->canvas(); }

    QPoint global(Point image) const
    {
        return canvas()->mapToGlobal(canvas()->geometry().toView(image).toQt()).toPoint();
    }

    // A press at one image point, moves in steps and a release at the other, as a hand would.
    bool dragWithPointer(Point from, Point to)
    {
        const QPoint a = global(from);
        const QPoint b = global(to);
        QStringList args = {QStringLiteral("mousemove"), QStringLiteral("--sync"),    QString::number(a.x()),
                            QString::number(a.y()),      QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int i = 1; i <= 8; ++i) {
            const QPoint p = a + (b - a) * i / 8;
            args << QStringLiteral("mousemove") << QStringLiteral("--sync") << QString::number(p.x())
                 << QString::number(p.y());
        }
        args << QStringLiteral("mouseup") << QStringLiteral("1");
        return xdotool(args);
    }

    void saveWindow(const QString& name)
    {
        QTest::qWait(100);
        QScreen* screen = controller->window()->screen();
        const QRect frame = controller->window()->frameGeometry();
        const QImage shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        test::saveForInspection(shot, name);
    }

    // A click of the first button at the middle of a widget, with the pointer moved there first.
    static bool clickOn(const QWidget* widget, QPoint local = QPoint(-1, -1))
    {
        return moveTo(widget->mapToGlobal(local.x() < 0 ? widget->rect().center() : local))
               && xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }
    static bool pointAt(const QWidget* widget) { return moveTo(widget->mapToGlobal(widget->rect().center())); }
    // xdotool's --sync waits for a motion that never comes when the pointer is there already.
    static bool moveTo(QPoint p)
    {
        if (QCursor::pos() == p)
            return true;
        return xdotool(
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y())});
    }
    static bool keys(const QString& combination) { return xdotool({QStringLiteral("key"), combination}); }

    QTemporaryDir root;
    test::FakeClipboard clipboard;
    test::FakeFileDialogs dialogs;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<CaptureLibraryStore> library;
    std::unique_ptr<EditorWindowController> controller;
};

} // namespace quillora::test
