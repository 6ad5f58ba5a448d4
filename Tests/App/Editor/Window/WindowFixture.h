#pragma once

// The window controller over a fresh library and settings file, with the manual clock and the
// fake clipboard and dialogs.
#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/Views/EditorView.h"
#include "Editor/Window/EditorWindow.h"
#include "Editor/Window/EditorWindowController.h"
#include "Localization/L10n.h"
#include "Models/AnnotationDocument.h"
#include "Preferences/AppSettings.h"
#include "Shell/AppliedLook.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/FakeClipboard.h"
#include "Support/FakeFileDialogs.h"
#include "Support/ManualScheduler.h"
#include "Support/PngBytes.h"
#include "Support/TestDesktopWindows.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quillora::test {

inline QImage plainImage(int width, int height, QRgb color = qRgb(60, 140, 220))
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        settings = std::make_unique<AppSettings>(root.filePath(QStringLiteral("Quillora.conf")));
        // The look and language follow the settings as in the program.
        AppliedLook::follow(*settings);
        library = std::make_unique<CaptureLibraryStore>(root.filePath(QStringLiteral("Library")));
        controller = std::make_unique<EditorWindowController>(
            *library, *settings, test::desktopWindows(), EditorSessionServices{clipboard, scheduler, dialogs, nullptr});
        controller->setOnWindowVisibilityChanged([this](bool visible) { visibility.append(visible); });
    }
    void TearDown() override { controller.reset(); }

    CaptureItem addCapture(const QString& title, int width = 800, int height = 600)
    {
        return library->saveNewCapture(plainImage(width, height), 1, title, {}).value();
    }
    EditorSession& session() { return controller->session(); }
    // Opens a fresh capture and makes the editor the active window, as a person's click would, so
    // that its commands take the keys.
    [[nodiscard]] bool openActive()
    {
        controller->open(addCapture(QStringLiteral("Shot")), false);
        QWidget* window = controller->window();
        window->show();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window);
    }
    void settle() { QCoreApplication::processEvents(); }

    QTemporaryDir root;
    ManualScheduler scheduler;
    FakeClipboard clipboard;
    FakeFileDialogs dialogs;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<CaptureLibraryStore> library;
    std::unique_ptr<EditorWindowController> controller;
    QList<bool> visibility;
};

} // namespace quillora::test
