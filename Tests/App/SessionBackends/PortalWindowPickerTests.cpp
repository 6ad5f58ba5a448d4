// The window entry of a desktop without window frames and onboarding's test capture, against a
// fake Screenshot portal.
#include "Capture/CaptureError.h"
#include "Capture/PortalWindowPicker.h"
#include "FakeScreenshotPortal.h"
#include "Support/ExpectedMatchers.h"
#include "Support/FakeCapturePlatform.h"
#include "System/PermissionsManager.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// Fake portal and client talk over a private bus, through two connections of one process, so both
// need the running event loop to get anywhere.
class PortalWindowPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here skips the test body, but TearDown still runs, perhaps with m_fake
        // unset.
        ASSERT_FALSE(m_bus.address.isEmpty()) << "no private bus";
        m_portalBus = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("picker-portal"));
        m_clientBus = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("picker-client"));
        ASSERT_TRUE(m_portalBus.isConnected());
        m_fake = std::make_unique<FakeScreenshotPortal>(m_portalBus);
        ASSERT_TRUE(m_portalBus.registerService(QString::fromLatin1(Portal::service)));
        // ExportAllSlots makes the fake's slots callable over the bus. The bus only borrows the
        // pointer; m_fake keeps ownership.
        ASSERT_TRUE(m_portalBus.registerObject(QString::fromLatin1(Portal::path), m_fake.get(),
                                               QDBusConnection::ExportAllSlots));
        // A 1x screen beside a 2x one: the portal's picture is at 2x.
        m_displays.add(QRect(0, 0, 1920, 1080), 1);
        m_displays.add(QRect(1920, 0, 1280, 720), 2);
    }
    void TearDown() override
    {
        m_fake.reset();
        // Connection names are global to the process, and connectToBus hands back an existing
        // connection for a known name. Without this the next test would get the one to this test's
        // bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("picker-portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("picker-client"));
    }

    // The outer optional is empty when the picker was closed; otherwise the Expected holds the
    // capture or the error.
    std::optional<Expected<CapturedResult>> pick()
    {
        PortalWindowPicker picker(m_displays, m_clientBus);
        // A separate flag, since an empty result is also a valid answer and could not be told from
        // a timeout.
        bool answered = false;
        std::optional<Expected<CapturedResult>> result;
        picker.pick([&](std::optional<Expected<CapturedResult>> r) {
            answered = true;
            result = std::move(r);
        });
        // Waiting this way keeps events running, which the fake needs to reply. The picker and the
        // captured locals stay alive meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
        return result;
    }

    // Saves a plain 420 by 260 picture and returns its path. PNG is lossless, so a test can
    // compare pixels exactly. The name is fixed, so a later call overwrites the file.
    QString writeShot(QColor colour)
    {
        QImage image(420, 260, QImage::Format_RGB32);
        image.fill(colour);
        // Where GNOME's portal writes its pictures, which it leaves to us to remove.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("Screenshot from today.png"));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Declared first so that it is destroyed last, after the connections and the fake that use it.
    PrivateBus m_bus;
    // QDBusConnection has no default constructor; these are placeholders until SetUp assigns the
    // real connections.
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
    // Nothing in the portal's answer gives a scale, so it comes from the displays: the higher of 1
    // and 2.
    EXPECT_EQ(result->value().scaleFactor, 2);
    EXPECT_FALSE(result->value().suggestedTitle);
    EXPECT_TRUE(m_fake->lastOptions.value(QStringLiteral("interactive")).toBool()) << "the desktop's picker";
    EXPECT_FALSE(QFile::exists(path)) << "the portal's file for us is removed";
}

TEST_F(PortalWindowPickerTest, AClosedPickerIsNoAnswerAndAFailureIsAWindowError)
{
    // Response 1 is the user closing the picker. It has to arrive as an empty optional, so that
    // callers can stay silent instead of showing an error.
    m_fake->answer.response = 1;
    const std::optional<Expected<CapturedResult>> closed = pick();
    EXPECT_FALSE(closed.has_value()) << "closing the picker is no failure";

    for (const uint response : {2u, 0u}) {
        SCOPED_TRACE(response);
        // Answer 2, and answer 0 with an address that is not a file.
        m_fake->answer.response = response;
        m_fake->answer.results = {{QStringLiteral("uri"), QStringLiteral("https://example.org/a.png")}};
        const std::optional<Expected<CapturedResult>> failed = pick();
        // Unlike closing, a failure does give an answer, and that answer holds an error.
        ASSERT_TRUE(failed.has_value());
        ASSERT_FALSE(*failed);
        EXPECT_EQ(captureErrorOf(failed->error()), CaptureError::windowNotFound);
    }
}

// Response 0 alone is not enough for granted: without a picture's address, as in the last row, the
// answer is failed.
TEST_F(PortalWindowPickerTest, TheTestCaptureTellsGrantedRefusedAndFailed)
{
    const struct {
        uint response;
        bool file;
        ScreenAccessAnswer answer;
    } rows[] = {
        {0, true, ScreenAccessAnswer::granted},
        {1, false, ScreenAccessAnswer::refused},
        {2, false, ScreenAccessAnswer::failed},
        {0, false, ScreenAccessAnswer::failed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.response);
        m_fake->answer.response = row.response;
        // The fake keeps its answer between rows. Without this the last row would still carry the
        // first row's address.
        m_fake->answer.results.clear();
        if (row.file) {
            m_fake->answer.results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(writeShot(Qt::gray)).toString());
        }
        PortalScreenshot portal(m_clientBus);
        EXPECT_EQ(PermissionsManager::testScreenAccess(portal), row.answer);
        // The picker sends the same option as true, so this tells the two kinds of request apart.
        EXPECT_FALSE(m_fake->lastOptions.value(QStringLiteral("interactive")).toBool()) << "a plain shot, no picker";
    }
}
