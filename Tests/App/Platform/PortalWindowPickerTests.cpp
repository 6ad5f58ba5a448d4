// The window entry of a desktop without window frames and onboarding's test capture, against a
// fake Screenshot portal.
#include "Capture/CaptureError.h"
#include "Capture/Engine/ScreenCaptureEngine.h"
#include "Capture/Selection/DesktopWindowPicker.h"
#include "FakeScreenshotPortal.h"
#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Onboarding/OnboardingRules.h"
#include "Platform/Portal/PortalInteractiveShot.h"
#include "Platform/Portal/PortalPermissionStore.h"
#include "Platform/Portal/PortalScreenAccessCheck.h"
#include "Platform/Portal/PortalScreenGrabber.h"
#include "Support/ExpectedMatchers.h"
#include "Support/FakeCapturePlatform.h"
#include "Support/ManualScheduler.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace quillora;
using namespace quillora::test;

namespace {

// Unlike a fixture that leaves the portal to the test, this one has the fake published before the
// test begins. A test sets m_fake->answer and then asks; the fake and its last options stay the
// same object through a whole test.
class PortalWindowPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_bus.address.isEmpty()) << "no private bus";
        m_portalBus = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("picker-portal"));
        m_clientBus = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("picker-client"));
        ASSERT_TRUE(m_portalBus.isConnected());
        m_fake = std::make_unique<FakeScreenshotPortal>(m_portalBus);
        ASSERT_TRUE(m_portalBus.registerService(QString::fromLatin1(Portal::service)));
        ASSERT_TRUE(m_portalBus.registerObject(QString::fromLatin1(Portal::path), m_fake.get(),
                                               QDBusConnection::ExportAllSlots));
        // A 1x screen beside a 2x one: the portal's picture is at 2x.
        m_displays.add(QRect(0, 0, 1920, 1080), 1);
        m_displays.add(QRect(1920, 0, 1280, 720), 2);
    }
    void TearDown() override
    {
        m_fake.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("picker-portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("picker-client"));
    }

    // Runs one pick to its end. The flag is separate from the result because an empty result is a
    // proper outcome, a closed picker. When the wait runs out the result is empty too, and the
    // failed EXPECT is what tells the two apart.
    std::optional<Expected<CapturedResult>> pick()
    {
        PortalInteractiveShot shot(m_clientBus);
        DesktopWindowPicker picker(m_displays, shot);
        bool answered = false;
        std::optional<Expected<CapturedResult>> result;
        picker.pick([&](std::optional<Expected<CapturedResult>> r) {
            answered = true;
            result = std::move(r);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
        return result;
    }

    QString writeShot(QColor colour)
    {
        QImage image(420, 260, QImage::Format_RGB32);
        image.fill(colour);
        // Where GNOME's portal writes its pictures, which it leaves to us to remove.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        EXPECT_TRUE(QDir().mkpath(folder));
        // Place and name are those of the portal's own pictures, which is what allows the file to
        // be removed after reading. A second call overwrites the first picture.
        const QString path = QDir(folder).filePath(QStringLiteral("Screenshot from today.png"));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    PrivateBus m_bus;
    QDBusConnection m_portalBus{QString()};
    QDBusConnection m_clientBus{QString()};
    std::unique_ptr<FakeScreenshotPortal> m_fake;
    FakeDisplaySource m_displays;
};

} // namespace

TEST_F(PortalWindowPickerTest, ThePickedPictureIsAWindowCaptureAtTheHighestScale)
{
    const QString path = writeShot(Qt::darkGreen);
    m_fake->answer.results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(path).toString());
    const std::optional<Expected<CapturedResult>> result = pick();
    ASSERT_TRUE(result.has_value());
    ASSERT_THAT(*result, IsOk());
    EXPECT_EQ(result->value().image.size(), QSize(420, 260));
    EXPECT_EQ(result->value().image.pixelColor(10, 10), QColor(Qt::darkGreen));
    // The portal does not say which screen the window was on, so the higher of the scales 1 and 2
    // is taken: 420 by 260 pixels stand for 210 by 130 points.
    EXPECT_EQ(result->value().scaleFactor, 2);
    EXPECT_FALSE(result->value().suggestedTitle);
    EXPECT_TRUE(m_fake->lastOptions.value(QStringLiteral("interactive")).toBool()) << "the desktop's picker";
    EXPECT_FALSE(QFile::exists(path)) << "the portal's file for us is removed";
}

TEST_F(PortalWindowPickerTest, AClosedPickerIsNoAnswerAndAFailureIsAWindowError)
{
    // Three outcomes are kept apart: response 1 gives no result at all, a failure gives a result
    // that holds an error, and a picture gives a value. The two failures below end in one and the
    // same window error.
    m_fake->answer.response = 1;
    const std::optional<Expected<CapturedResult>> closed = pick();
    EXPECT_FALSE(closed.has_value()) << "closing the picker is no failure";

    for (const uint response : {2u, 0u}) {
        SCOPED_TRACE(response);
        // Answer 2, and answer 0 with an address that is not a file.
        m_fake->answer.response = response;
        m_fake->answer.results = {{QStringLiteral("uri"), QStringLiteral("https://example.org/a.png")}};
        const std::optional<Expected<CapturedResult>> failed = pick();
        ASSERT_TRUE(failed.has_value());
        ASSERT_THAT(*failed, HasError(ErrorCode::captureWindowNotFound));
    }
}

TEST_F(PortalWindowPickerTest, TheTestCaptureTellsGrantedRefusedAndFailed)
{
    // The fake answers without delay here, so response 1 counts as a refusal nobody was asked
    // about. Response 0 grants access only together with a readable file; without one the check
    // has failed, which is not a refusal.
    const struct {
        uint response;
        bool file;
        ScreenAccessAnswer answer;
    } rows[] = {
        {0, true, ScreenAccessAnswer::granted},
        {1, false, ScreenAccessAnswer::refusedUnasked},
        {2, false, ScreenAccessAnswer::denied},
        {0, false, ScreenAccessAnswer::failed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.response);
        m_fake->answer.response = row.response;
        // The fake is shared by the rows. Without this, the last row would still carry the address
        // from the first and would no longer test an answer 0 that names no file.
        m_fake->answer.results.clear();
        if (row.file) {
            m_fake->answer.results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(writeShot(Qt::gray)).toString());
        }
        PortalScreenAccessCheck check(m_clientBus);
        EXPECT_EQ(check.test(), row.answer);
        EXPECT_FALSE(m_fake->lastOptions.value(QStringLiteral("interactive")).toBool()) << "a plain shot, no picker";
    }
}

// Needs no bus: answerOf turns a finished result into an answer, so a failed one can be handed to
// it directly.
TEST(ScreenAccessAnswer, OnlyThePortalsOwnAnswersCountAsRefusals)
{
    // Failures of other kinds that share a portal answer's number (2 = cancelled, 3 = failed)
    // are no refusal of the user's: the test capture simply did not work.
    const Error others[] = {
        Error(ErrorCode::importTooLarge, QStringLiteral("too large")),
        Error(ErrorCode::libraryFolderTaken, QStringLiteral("taken")),
        Error(ErrorCode::valueNotFound, QStringLiteral("null")),
        Errors::fileError(2, QStringLiteral("read error")),
    };
    for (const Error& error : others) {
        SCOPED_TRACE(describe(error));
        EXPECT_EQ(PortalScreenAccessCheck::answerOf(Expected<QImage>(error), 0), ScreenAccessAnswer::failed);
    }
}

TEST_F(PortalWindowPickerTest, TheGuideNamesWhatTheDesktopAnsweredAndWhetherItAsked)
{
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    // A dialog someone answers takes longer than the unasked limit; a desktop that answers
    // without one takes milliseconds (GNOME's stored Deny: 4 ms, KDE's refusal: under 300 ms).
    const int dialog = PortalScreenAccessCheck::unaskedAnswerMs + 250;
    // The delay matters only for response 1 outside GNOME: KDE and sway get other words when the
    // answer comes at once. GNOME's words depend on the code alone, and response 2 elsewhere
    // reports that no image came back.
    const struct {
        const char* desktop;
        uint code;
        bool dialogShown;
        const char* words;
    } rows[] = {
        {"GNOME", 2, true, "GNOME denied the screenshot and remembers the refusal"},
        {"GNOME", 2, false, "GNOME denied the screenshot and remembers the refusal"},
        {"GNOME", 1, true, "GNOME did not allow the screenshot. Keep this window in front"},
        {"GNOME", 1, false, "GNOME did not allow the screenshot. Keep this window in front"},
        {"KDE", 1, true, "KDE Plasma did not allow the screenshot. Click “Request Access” again and allow Quillora"},
        {"KDE", 1, false, "KDE Plasma refused the screenshot at once, without showing a dialog"},
        {"KDE", 2, false, "The desktop’s screenshot portal returned no image."},
        {"sway", 1, true, "The desktop did not allow the screenshot."},
        {"sway", 1, false, "The desktop refused the screenshot at once, without showing a dialog"},
        {"sway", 2, true, "The desktop’s screenshot portal returned no image."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.desktop << " answers " << row.code
                                        << (row.dialogShown ? " after a dialog" : " at once"));
        // With a dialog the answer comes 250 ms after the unasked limit, otherwise with no delay.
        // The check can tell the two only by the time that passes.
        m_fake->answer = Answer{row.code, {}, row.dialogShown ? dialog : 0, false};
        PortalScreenAccessCheck check(m_clientBus);
        const ScreenAccessAnswer answer = check.test();
        const std::optional<L10nKey> advice =
            OnboardingRules::screenAccessAdvice(answer, {QString::fromLatin1(row.desktop)});
        ASSERT_TRUE(advice.has_value());
        const QString words = L10n::t(*advice);
        // The rows hold just the start of the text. They contain curly quotes and apostrophes,
        // which fromLatin1 would turn into other characters.
        EXPECT_TRUE(words.startsWith(QString::fromUtf8(row.words))) << words.toStdString();
        EXPECT_FALSE(words.contains(QStringLiteral("display"))) << "a portal's answer is no missing display";
    }
    // The preference is shared by the whole process, so later tests need the system's language
    // back.
    LocalizationManager::shared().setPreference(AppLanguagePreference::system());
}

TEST_F(PortalWindowPickerTest, AFullScreenCaptureThePortalRefusesSaysSoAndNeverBlamesTheDisplay)
{
    const struct {
        uint code;
        ErrorCode error;
    } rows[] = {
        {1, ErrorCode::capturePermissionDenied},
        {2, ErrorCode::captureScreenshotPortalFailed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        m_fake->answer = Answer{row.code, {}, 0, false};
        // The grabber is the real one and talks to the fake portal, while windows, hiding and time
        // are fakes. A portal's response has to pass through grabber and engine and come out as a
        // capture error: 1 as a denied permission, 2 as a failed portal.
        PortalScreenGrabber grabber(m_displays, m_clientBus);
        FakeWindowList windows;
        FakeOwnWindowHider hider;
        ManualScheduler scheduler;
        ScreenCaptureEngine engine(m_displays, grabber, windows, hider, scheduler);
        std::optional<Expected<CapturedResult>> result;
        engine.captureFullscreen(std::nullopt, {}, false, [&](Expected<CapturedResult> r) { result = std::move(r); });
        // Checked with no wait in between: the capture has to call back before captureFullscreen
        // returns, and nothing here moves the scheduler on.
        ASSERT_TRUE(result.has_value());
        ASSERT_FALSE(*result);
        EXPECT_EQ(result->error().code(), row.error);
        std::optional<Expected<CapturedResult>> area;
        engine.captureArea(Rect(100, 100, 300, 200), {}, false,
                           [&](Expected<CapturedResult> r) { area = std::move(r); });
        ASSERT_TRUE(area.has_value());
        ASSERT_FALSE(*area);
        EXPECT_EQ(area->error().code(), row.error);
    }
}

namespace {

// The permission store's side of DeletePermission, noting what it was asked.
class FakePermissionStore : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.PermissionStore")
public:
    QStringList deleted;

public slots:
    // Exported slots keep their names on the bus, so this name and its three string arguments are
    // the D-Bus method itself; renaming it would break the call. The interface name comes from the
    // class info above.
    void DeletePermission(const QString& table, const QString& id, const QString& app)
    {
        deleted << table + QLatin1Char('/') + id + QLatin1Char('/') + app;
    }
};

} // namespace

TEST_F(PortalWindowPickerTest, ForgettingTheRefusalDeletesTheStoredScreenshotEntryOfOurAppId)
{
    // Called before the store is registered and on this thread, which works because there is
    // nobody to wait for.
    EXPECT_FALSE(PortalPermissionStore::forgetScreenshotRefusal(m_clientBus)) << "no store on the bus";
    FakePermissionStore store;
    ASSERT_TRUE(m_portalBus.registerService(QString::fromLatin1(PortalPermissionStore::service)));
    ASSERT_TRUE(m_portalBus.registerObject(QString::fromLatin1(PortalPermissionStore::path), &store,
                                           QDBusConnection::ExportAllSlots));
    // Filled by the other thread. Had the call been made here, it would wait for a slot that only
    // this thread can run.
    std::optional<bool> forgotten;
    // The store lives on this thread: the blocking call runs on another.
    std::thread caller([&] { forgotten = PortalPermissionStore::forgetScreenshotRefusal(m_clientBus); });
    // Runs this thread's events, and with them the store's slot, until the caller has its reply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return forgotten.has_value(); }, 5000));
    // A thread still joinable when destroyed ends the program, so the join has to come before the
    // end of the test.
    caller.join();
    EXPECT_TRUE(*forgotten);
    // Table and id are both "screenshot", joined by slashes in the order of the arguments. The
    // single entry also shows that the first call, made without a store, was not repeated later.
    EXPECT_EQ(store.deleted, QStringList{QStringLiteral("screenshot/screenshot/")});
}

#include "PortalWindowPickerTests.moc"
