/*
 * Sets up what a settings-window test needs and takes it down again. SetUp goes in dependency
 * order: the language and the folder first, then the key grabber, the settings stored in that
 * folder, the look that follows them, the hot keys registered from them, and last the library. A
 * test passes services(), changed or as it is, to makeView(), works the view, and then reads the
 * counters and lists the service callbacks fill. The language, the look and the hot-key manager
 * are shared by the process, so TearDown puts them back.
 */
#pragma once

#include "HotKeys/HotKeyManager.h"
#include "Localization/LocalizationManager.h"
#include "Preferences/AppSettings.h"
#include "Settings/SettingsView.h"
#include "Shell/AppliedLook.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/FakeKeyGrabber.h"

#include "Support/TestEnvironment.h"
#include "Support/TestHotKeys.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quillora::test {

// Settings in a file of their own, a library in a folder of its own, the process's hot-key
// manager over a fake grabber, English texts and services that record what they were asked.
class SettingsWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
        ASSERT_TRUE(dir.isValid());
        grabber = test::installFakeKeyGrabber();
        settings = std::make_unique<AppSettings>(dir.filePath("Quillora.conf"));
        // The look and language follow the settings as in the program.
        AppliedLook::follow(*settings);
        settings->setHotKeyRegistrar(&test::hotKeys());
        // Runs after the fake grabber is installed, so the registrations go to the fake and not to
        // the desktop.
        test::hotKeys().registerAll(*settings, {});
        library = std::make_unique<CaptureLibraryStore>(dir.filePath("Library"));
    }

    void TearDown() override
    {
        // A test may end while a shortcut is being recorded, which would leave the shared manager
        // paused for the next test.
        test::hotKeys().resumeActionsAfterRecording(*settings);
        test::hotKeys().unregisterAll();
        // AppliedLook follows these settings, so this must run while they still exist.
        settings->setAppTheme(AppThemeMode::system);
        LocalizationManager::shared().setPreference(AppLanguagePreference::system());
    }

    SettingsServices services()
    {
        SettingsServices s;
        s.onShowOnboarding = [this] { ++onboardingRequests; };
        s.showToast = [this](const Wording& message, ToastKind) { toasts << message.text(); };
        s.loginItem = LoginItem{[this] { return loginEnabled; },
                                [this](bool enabled) {
                                    // A refused write leaves loginEnabled as it was, so a test can
                                    // check that the view shows the old state again.
                                    if (!loginWritable)
                                        return false;
                                    loginEnabled = enabled;
                                    return true;
                                }};
        s.chooseFolder = [this](QWidget*, const QString& start) {
            folderPanelStarts << start;
            return chosenFolder;
        };
        // A fixed moment keeps texts made from the time the same on each run.
        s.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)); };
        s.canOpenShortcutSettings = true;
        s.openShortcutSettings = [this] { ++shortcutSettingsOpened; };
        return s;
    }

    std::unique_ptr<SettingsView> makeView(SettingsServices s)
    {
        auto view = std::make_unique<SettingsView>(*settings, *library, test::hotKeys(), std::move(s));
        view->resize(560, 700);
        return view;
    }
    std::unique_ptr<SettingsView> makeView() { return makeView(services()); }

    // Captures named "0".."n-1"; the first `pinned` of them pinned.
    void addCaptures(int count, int pinned)
    {
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkMagenta);
        for (int i = 0; i < count; ++i) {
            const auto item = library->saveNewCapture(image, 1, QString::number(i), AnnotationDocumentState());
            ASSERT_TRUE(item.hasValue());
            if (i < pinned) {
                ASSERT_TRUE(library->togglePin(item->id));
            }
        }
    }

    // Declared before the settings and the library, so it is destroyed after them and their files
    // outlive them.
    QTemporaryDir dir;
    test::FakeKeyGrabber* grabber = nullptr;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<CaptureLibraryStore> library;

    int onboardingRequests = 0;
    int shortcutSettingsOpened = 0;
    QStringList toasts;
    bool loginEnabled = false;
    bool loginWritable = true;
    // Empty stands for a folder panel that was cancelled.
    std::optional<QString> chosenFolder;
    QStringList folderPanelStarts;
};

} // namespace quillora::test
