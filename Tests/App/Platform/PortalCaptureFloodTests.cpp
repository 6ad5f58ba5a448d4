// Capture requests that keep coming while the Screenshot portal has not answered yet (a hot key
// held down, a script launching --action in a loop): the program waits for the portal in an
// event loop of its own, where each of them would otherwise start one more wait inside it.
#include "Capture/Engine/CaptureCoordinator.h"
#include "Capture/Engine/ScreenCaptureEngine.h"
#include "Capture/Panels/CountdownPresenter.h"
#include "Capture/Panels/ToastPresenter.h"
#include "Capture/Selection/SelectionOverlay.h"
#include "FakeScreenshotPortal.h"
#include "HotKeys/TemporaryEscapeKey.h"
#include "Localization/LocalizationManager.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/Portal/PortalScreenGrabber.h"
#include "Platform/SessionPlatform.h"
#include "Preferences/AppSettings.h"
#include "Scrolling/SessionScrollingCapture.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/FakeCapturePlatform.h"
#include "Support/FakeClipboard.h"
#include "Support/ManualScheduler.h"
#include "Support/TestEnvironment.h"
#include "Support/TestHotKeys.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// How deep grabs nest: each one waits for the portal in an event loop of its own.
class NestingGrabber final : public ScreenGrabber {
public:
    explicit NestingGrabber(ScreenGrabber& inner) : m_inner(inner) {}
    std::optional<QImage> grab(const QRect& r, bool showsCursor) override
    {
        deepest = std::max(deepest, ++depth);
        std::optional<QImage> image = m_inner.grab(r, showsCursor);
        --depth;
        return image;
    }
    int depth = 0;
    int deepest = 0;

private:
    ScreenGrabber& m_inner;
};

class NoOverlay final : public SelectionOverlay {
public:
    void beginSelection(SelectionMode, std::vector<SelectableWindowInfo>,
                        std::map<std::uint32_t, FrozenDisplaySnapshot>, bool, bool, QString, CursorToggle,
                        Completion) override
    {
    }
    void dismiss() override {}
    std::set<std::uint32_t> activeWindowIDs() const override { return {}; }
    bool isActive() const override { return false; }
};

class NoCountdown final : public CountdownPresenter {
public:
    void start(int, const Wording&, std::function<void()>, std::function<void()>) override {}
    void cancel() override {}
    std::optional<std::uint32_t> activeWindowID() const override { return std::nullopt; }
};

class RecordingToast final : public ToastPresenter {
public:
    void show(const Wording& message, std::optional<QColor>, double, ToastKind) override { shown << message.text(); }
    QStringList shown;
    std::optional<std::uint32_t> activeWindowID() const override { return std::nullopt; }
};

bool waitUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(10);
    return condition();
}

class PortalCaptureFloodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_bus.address.isEmpty()) << "no private bus";
        m_portalBus = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("flood-portal"));
        m_clientBus = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("flood-client"));
        ASSERT_TRUE(m_portalBus.isConnected());
        ASSERT_TRUE(m_clientBus.isConnected());
        portal = std::make_unique<FakeScreenshotPortal>(m_portalBus);
        ASSERT_TRUE(m_portalBus.registerService(QString::fromLatin1(Portal::service)));
        ASSERT_TRUE(m_portalBus.registerObject(QString::fromLatin1(Portal::path), portal.get(),
                                               QDBusConnection::ExportAllSlots));
        portal->hold = true;
        portal->beforeAnswer = [this] { writeShot(); };
        portal->answer.results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(shotPath()).toString());

        displays.add(QRect(0, 0, 64, 32));
        portalGrabber = std::make_unique<PortalScreenGrabber>(displays, m_clientBus);
        grabber = std::make_unique<NestingGrabber>(*portalGrabber);
        engine = std::make_unique<ScreenCaptureEngine>(displays, *grabber, windows, hider, scheduler);
        coordinator = std::make_unique<CaptureCoordinator>(
            library, settings,
            CaptureCoordinator::Services{*engine, overlay, countdown, scrolling.coordinator(), toast, sounds, alerts,
                                         clipboard, [] { return true; }, [] {}, [] {},
                                         [] { return std::set<std::uint32_t>{}; }});
        coordinator->onShowQuickOverlay = [this](const CaptureItem&) { ++captures; };
        coordinator->onCaptureCancelled = [this] { ++cancels; };
    }
    void TearDown() override
    {
        coordinator.reset();
        engine.reset();
        grabber.reset();
        portalGrabber.reset();
        portal.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("flood-portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("flood-client"));
    }

    QString shotPath() const { return m_files.filePath(QStringLiteral("shot.png")); }
    // The picture the portal writes for each answer (the program removes it once read).
    void writeShot()
    {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(shotPath(), "PNG"));
    }

    PrivateBus m_bus;
    QDBusConnection m_portalBus{QString()};
    QDBusConnection m_clientBus{QString()};
    QTemporaryDir m_files;
    QTemporaryDir dir{sandboxRoot() + "/floodXXXXXX"};
    CaptureLibraryStore library{dir.path() + "/Library"};
    AppSettings settings{dir.path() + "/Quillora.conf"};
    FakeDisplaySource displays;
    FakeWindowList windows;
    FakeOwnWindowHider hider;
    ManualScheduler scheduler;
    NoOverlay overlay;
    NoCountdown countdown;
    // The session's own backends: none offscreen.
    SessionPlatform platform = BackendLoader::load(SessionBackends::detect());
    HotKeyEscapeKey escapeKey{test::hotKeys()};
    SessionScrollingCapture scrolling{scheduler, platform, escapeKey};
    RecordingToast toast;
    FakeSoundPlayer sounds;
    FakeAlertPresenter alerts;
    FakeClipboard clipboard;
    std::unique_ptr<FakeScreenshotPortal> portal;
    std::unique_ptr<PortalScreenGrabber> portalGrabber;
    std::unique_ptr<NestingGrabber> grabber;
    std::unique_ptr<ScreenCaptureEngine> engine;
    std::unique_ptr<CaptureCoordinator> coordinator;
    int captures = 0;
    int cancels = 0;
};

} // namespace

// Before, every request waited inside the one before it: 2,100 of them overflowed the stack.
TEST_F(PortalCaptureFloodTest, RequestsWhileThePortalIsSilentWaitTheirTurnInsteadOfNesting)
{
    const CaptureWorkflowMode kinds[] = {CaptureWorkflowMode::standardArea(), CaptureWorkflowMode::standardFullscreen(),
                                         CaptureWorkflowMode::repeatLastArea()};
    settings.setLastAreaRect(Rect(0, 0, 40, 20));
    int sent = 0;
    // They arrive as hot keys and launches do, each an event of its own, while the first waits.
    QObject events;
    for (int i = 0; i < 100; ++i) {
        QTimer::singleShot(1 + i / 4, &events, [&, i] {
            ++sent;
            coordinator->start(kinds[i % 3]);
        });
    }
    // Then the user closes the portal's dialog; from then on it answers at once.
    QTimer::singleShot(100, &events, [&] {
        portal->hold = false;
        portal->release();
    });
    coordinator->start(CaptureWorkflowMode::standardFullscreen());
    // The first request's wait is over only once the portal answers, after all 100 came.
    EXPECT_EQ(sent, 100);
    EXPECT_EQ(grabber->deepest, 1) << "a request started inside another one's wait";
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(alerts.alerts.size(), 0);

    // The newest request kept meanwhile (an area selection) runs next, alone; then the program
    // captures as before.
    ASSERT_TRUE(waitUntil([&] { return portal->calls == 2 && grabber->depth == 0; }));
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(captures, 1) << "the area selection waits for the user";
    QTest::qWait(20);
    coordinator->start(CaptureWorkflowMode::standardFullscreen());
    EXPECT_EQ(captures, 2);
    EXPECT_EQ(grabber->deepest, 1);
    EXPECT_EQ(portal->calls, 3);
    EXPECT_EQ(alerts.alerts.size(), 0);
}

// GNOME asks "Allow Applications to Take Screenshots?" at the first shot; five full-screen hot
// keys during the dialog stored two pictures and said nothing of the other three.
TEST_F(PortalCaptureFloodTest, ABurstDuringTheConsentDialogKeepsTheNewestAndTellsTheSkipped)
{
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    QObject events;
    for (int i = 1; i <= 4; ++i)
        QTimer::singleShot(i * 3, &events, [&] { coordinator->start(CaptureWorkflowMode::standardFullscreen()); });
    // The user answers Allow once the last request came.
    QTimer::singleShot(40, &events, [&] {
        portal->hold = false;
        portal->release();
    });
    coordinator->start(CaptureWorkflowMode::standardFullscreen());
    EXPECT_EQ(captures, 1);
    EXPECT_TRUE(toast.shown.isEmpty()) << "nothing to tell while the dialog is up";
    ASSERT_TRUE(waitUntil([&] { return captures == 2; }));
    EXPECT_EQ(toast.shown, QStringList{"Skipped while waiting for the screenshot: 3 requests"});
    QTest::qWait(20);
    EXPECT_EQ(captures, 2) << "the newest kept request runs once, the three it replaced do not";
    EXPECT_EQ(portal->calls, 2);
    EXPECT_EQ(alerts.alerts.size(), 0);
    LocalizationManager::shared().setPreference(AppLanguagePreference::system());
}
