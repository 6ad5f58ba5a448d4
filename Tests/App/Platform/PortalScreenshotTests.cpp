/*
 * Sends PortalScreenshot's requests over a private D-Bus to a fake Screenshot portal and checks
 * what becomes of the answer and of the file it names. A test publishes the fake, writes a file,
 * puts its address into the fake's answer and then asks for a shot through the client connection;
 * the answer must be set before the request goes out. Some tests hand a result map and a request
 * time straight to readAnswer, which settles errors and removal. Files in the Pictures or home
 * folder outlive the fixture unless removed.
 */
#include "FakeScreenshotPortal.h"
#include "Platform/DecodeBudget.h"
#include "Platform/Portal/PortalNames.h"
#include "Platform/Portal/PortalScreenshot.h"
#include "Support/ExpectedMatchers.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// Gives a test its own bus with two connections, one for the fake portal and one for the code
// under test, so requests and answers travel over D-Bus. The fake stays off the bus until
// publish() is called; without that call the desktop has no portal.
class PortalScreenshotTest : public ::testing::Test {
protected:
    // Also called from inside tests, after TearDown(), to start again with a new fake and no
    // registered service. There a failed ASSERT ends this function but not the calling test.
    void SetUp() override
    {
        ASSERT_FALSE(m_bus.address.isEmpty()) << "no private bus";
        m_portalBus = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("fake-portal"));
        m_clientBus = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("client"));
        ASSERT_TRUE(m_portalBus.isConnected());
        ASSERT_TRUE(m_clientBus.isConnected());
        m_fake = std::make_unique<FakeScreenshotPortal>(m_portalBus);
    }
    void TearDown() override
    {
        // The fake was built on m_portalBus, so it goes first. The names must be given up for the
        // next SetUp(): connectToBus under a name still in use hands back the old connection.
        m_fake.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    // The fake portal on the bus, with or without its Screenshot interface.
    FakeScreenshotPortal& publish(bool withInterface = true)
    {
        EXPECT_TRUE(m_portalBus.registerService(QString::fromLatin1(Portal::service)));
        if (withInterface) {
            EXPECT_TRUE(m_portalBus.registerObject(QString::fromLatin1(Portal::path), m_fake.get(),
                                                   QDBusConnection::ExportAllSlots));
        } else {
            // A bare QObject stands at the portal's path: the service has an owner and the object
            // exists, but the Screenshot interface is not there. The error must be the same as
            // with no service at all.
            EXPECT_TRUE(m_portalBus.registerObject(QString::fromLatin1(Portal::path), &m_other,
                                                   QDBusConnection::ExportAllSlots));
        }
        return *m_fake;
    }

    Expected<QImage> take(int timeoutMs = 5000)
    {
        // The fake lives on this thread too, so takeAndWait has to keep events running while it
        // waits; blocking the thread would keep the fake from answering. The false reaches the
        // portal as the option "interactive".
        PortalScreenshot portal(m_clientBus);
        return portal.takeAndWait(false, timeoutMs);
    }

    // A PNG the portal "wrote", by default where GNOME's portal writes its pictures.
    QString writeShot(const QString& name, QColor colour, const QString& folder = picturesFolder())
    {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    static QString picturesFolder() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

    PrivateBus m_bus;
    QDBusConnection m_portalBus{QString()};
    QDBusConnection m_clientBus{QString()};
    std::unique_ptr<FakeScreenshotPortal> m_fake;
    QObject m_other;
    QTemporaryDir m_files;
};

} // namespace

TEST_F(PortalScreenshotTest, AnswerZeroReadsTheFileOnceAndRemovesIt)
{
    FakeScreenshotPortal& fake = publish();
    const QString path = writeShot(QStringLiteral("Screenshot from 2026-12-24 10-00-00.png"), Qt::green);
    fake.answer.results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(path).toString());
    const Expected<QImage> result = take();
    ASSERT_THAT(result, IsOk());
    EXPECT_EQ(result.value().size(), QSize(64, 32));
    EXPECT_EQ(QColor(result.value().pixel(3, 3)), QColor(Qt::green));
    EXPECT_FALSE(QFile::exists(path)) << "the portal wrote it for this request";
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(fake.lastOptions.value(QStringLiteral("interactive")).toBool(), false);
    // In the portal protocol the token lets the client work out the request's object path before
    // it calls, and so listen for the Response signal before it can be sent.
    EXPECT_FALSE(fake.lastOptions.value(QStringLiteral("handle_token")).toString().isEmpty());
}

TEST_F(PortalScreenshotTest, AnswersOtherThanZeroAndBrokenPortalsAreTypedFailures)
{
    // An Answer holds the response code, the results, the delay in milliseconds and whether the
    // portal answers on a path of its own. When service is false nothing is published, and
    // interface and answer are not looked at.
    struct Row {
        const char* what;
        bool service;
        bool interface;
        Answer answer;
        ErrorCode error;
    };
    const QString web = QStringLiteral("https://example.org/shot.png");
    const Row rows[] = {
        {"answer 1: refused", true, true, {1, {}, 0, false}, ErrorCode::screenshotCancelled},
        {"answer 2: failed", true, true, {2, {}, 0, false}, ErrorCode::screenshotFailed},
        {"no portal on the bus", false, false, {}, ErrorCode::screenshotNoPortal},
        {"a portal without the Screenshot interface", true, false, {}, ErrorCode::screenshotNoPortal},
        {"a URI that is not a file",
         true,
         true,
         {0, {{QStringLiteral("uri"), web}}, 0, false},
         ErrorCode::screenshotNotAFile},
        {"answer 0 without a URI", true, true, {0, {}, 0, false}, ErrorCode::screenshotNotAFile},
        {"a file that is gone",
         true,
         true,
         {0, {{QStringLiteral("uri"), QStringLiteral("file:///nonexistent/shot.png")}}, 0, false},
         ErrorCode::screenshotUnreadable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Rows must not share a bus connection: the first two register the service and the third
        // expects none. Without the restart that row would still reach the fake and get an answer.
        TearDown();
        SetUp();
        if (row.service) {
            publish(row.interface).answer = row.answer;
        }
        EXPECT_THAT(take(), HasError(row.error));
    }
}

TEST_F(PortalScreenshotTest, AnAnswerPastTheTimeLimitIsATimeOutAndIsIgnoredWhenItComes)
{
    FakeScreenshotPortal& fake = publish();
    const QString path = writeShot(QStringLiteral("late.png"), Qt::blue);
    // The limit is 200 ms, the answer comes after 800 ms, and the elapsed time must stay under 700
    // ms, so only the limit can have ended the request.
    fake.answer = Answer{0, {{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}}, 800, false};
    // Stays alive past the time-out, so the late answer meets an object that has already called
    // back and must not do so again.
    PortalScreenshot portal(m_clientBus);
    QElapsedTimer clock;
    clock.start();
    int answers = 0;
    std::optional<Expected<QImage>> result;
    portal.take(
        false,
        [&](Expected<QImage> r) {
            ++answers;
            result = std::move(r);
        },
        200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_LT(clock.elapsed(), 700);
    EXPECT_THAT(*result, HasError(ErrorCode::screenshotTimedOut));
    // The late answer arrives and changes nothing; its file stays.
    QTest::qWait(900);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(QFile::exists(path));
}

// The answer's file may hold a picture as large as the caps: it is decoded on a worker (here
// waiting for the decode budget, held by the test) while the main thread goes on, and a request
// made meanwhile replaces the first, which is answered once, cancelled, and never with its file.
TEST_F(PortalScreenshotTest, TheAnswersFileIsDecodedOffTheMainThreadForTheRequestStillWaiting)
{
    FakeScreenshotPortal& fake = publish();
    // Outside the portal's places, so reading does not remove it: two requests are given this
    // file, and the second must still find it.
    const QString path = writeShot(QStringLiteral("large.png"), Qt::cyan, m_files.filePath(QStringLiteral("work")));
    fake.answer.results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(path).toString());
    PortalScreenshot portal(m_clientBus);
    QList<Expected<QImage>> first;
    QList<Expected<QImage>> second;
    // One pixel wide and a quarter of the capacity high: at four bytes a pixel this takes the
    // whole budget, and the decodes below have to queue. The optional allows it to be given back
    // in mid-test.
    std::optional<DecodeBudget::Admission> full(
        DecodeBudget::shared().tryAdmit(QSize(1, int(DecodeBudget::defaultCapacityBytes / 4))).value());
    portal.take(false, [&](Expected<QImage> r) { first.append(std::move(r)); });
    // The timer fires only if this thread's event loop turns. Seen together with one waiting
    // decode, it shows that the wait is on another thread.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired && DecodeBudget::shared().waiting() == 1; }, 5000))
        << "the main thread went on while the file waited to be decoded";
    EXPECT_TRUE(first.isEmpty());

    // The first callback runs inside this call: no events are processed before its answer is
    // checked. Code that calls take again has to expect that.
    portal.take(false, [&](Expected<QImage> r) { second.append(std::move(r)); });
    ASSERT_EQ(first.size(), 1);
    EXPECT_THAT(first.constFirst(), HasError(ErrorCode::screenshotCancelled));
    // Two are waiting, so the replaced request's decode keeps its place in the queue. When its
    // turn comes, its picture has to be dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return DecodeBudget::shared().waiting() == 2; }, 5000));
    full.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second.isEmpty(); }, 5000));
    EXPECT_EQ(first.size(), 1) << "the replaced request is not answered again";
    ASSERT_EQ(second.size(), 1);
    ASSERT_THAT(second.constFirst(), IsOk());
    EXPECT_EQ(QColor(second.constFirst().value().pixel(0, 0)), QColor(Qt::cyan));
}

TEST_F(PortalScreenshotTest, AnOlderPortalAnsweringOnItsOwnPathIsFollowed)
{
    FakeScreenshotPortal& fake = publish();
    const QString path = writeShot(QStringLiteral("own.png"), Qt::yellow);
    // The flag makes the fake answer on a path other than the one worked out from the token. The
    // client has to learn the real path from the call's reply, which comes ahead of an answer
    // delayed by 300 ms.
    fake.answer = Answer{0, {{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}}, 300, true};
    const Expected<QImage> result = take();
    ASSERT_THAT(result, IsOk());
    EXPECT_EQ(QColor(result.value().pixel(0, 0)), QColor(Qt::yellow));
}

TEST_F(PortalScreenshotTest, AFileOlderThanTheRequestIsReadButKept)
{
    const QString path = writeShot(QStringLiteral("old.png"), Qt::red);
    QFile file(path);
    // setFileTime needs an open file, and ReadWrite keeps the picture where WriteOnly would empty
    // it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    const Expected<QImage> result = PortalScreenshot::readAnswer(
        {{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}}, QDateTime::currentDateTimeUtc());
    ASSERT_THAT(result, IsOk());
    EXPECT_TRUE(QFile::exists(path));
}

// Name, place and age all fit a picture of the portal's, so the content decides: bytes that do not
// decode are kept, while an empty file in the same place would be removed.
TEST_F(PortalScreenshotTest, AFileThatIsNoImageIsUndecodableAndKept)
{
    ASSERT_TRUE(QDir().mkpath(picturesFolder()));
    const QString path = QDir(picturesFolder()).filePath(QStringLiteral("Screenshot.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes the buffered bytes out; before that, readAnswer could find an empty file.
    file.close();
    const Expected<QImage> result = PortalScreenshot::readAnswer(
        {{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}}, QDateTime::currentDateTimeUtc());
    EXPECT_THAT(result, HasError(ErrorCode::screenshotUndecodable));
    EXPECT_TRUE(QFile::exists(path)) << "no picture of the portal's";
}

TEST_F(PortalScreenshotTest, AnEmptyFileThePortalLeftForAFailedShotIsRemoved)
{
    const struct Row {
        const char* what;
        QString folder;
        QString name;
        bool removed;
    } rows[] = {
        {"in the home folder", QDir::homePath(), QStringLiteral("Screenshot.png"), true},
        {"in Pictures", picturesFolder(), QStringLiteral("Screenshot from today.png"), true},
        {"of the user's elsewhere", m_files.filePath(QStringLiteral("work")), QStringLiteral("Screenshot.png"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(QDir().mkpath(row.folder));
        const QString path = QDir(row.folder).filePath(row.name);
        QFile file(path);
        // Opening creates the file, or empties an earlier one. This happens just before the
        // request time is taken below, so the age check has to allow a little slack.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        const Expected<QImage> result = PortalScreenshot::readAnswer(
            {{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}}, QDateTime::currentDateTimeUtc());
        EXPECT_FALSE(result);
        EXPECT_EQ(QFile::exists(path), !row.removed);
    }
}

// GNOME's backend makes its file, then answers 2 without naming it when the shell's shot fails
// (no window in front): that empty file goes; a picture, or an empty file from before, stays.
TEST_F(PortalScreenshotTest, AFailedAnswerLeavesNoEmptyFileOfItsOwnBehind)
{
    const QString home = QDir::home().filePath(QStringLiteral("Screenshot.png"));
    const QString older = QDir(picturesFolder()).filePath(QStringLiteral("Screenshot from before.png"));
    const QString picture = writeShot(QStringLiteral("Screenshot from today.png"), Qt::red);
    {
        // Empty like a failed shot's file but an hour old, so its age alone must save it.
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // Answered 2, or 0 with an empty URI as GNOME does after "Share" on a shot of nothing.
    const struct {
        Answer answer;
        ErrorCode error;
    } answers[] = {{{2, {}, 0, false}, ErrorCode::screenshotFailed},
                   {{0, {{QStringLiteral("uri"), QString()}}, 0, false}, ErrorCode::screenshotNotAFile}};
    for (const auto& row : answers) {
        // Made anew for each answer, since the take before has removed it. The answer does not
        // name it, so it has to be found by place and name.
        QFile file(home);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        TearDown();
        SetUp();
        publish().answer = row.answer;
        EXPECT_THAT(take(), HasError(row.error));
        EXPECT_FALSE(QFile::exists(home));
        EXPECT_TRUE(QFile::exists(older));
        EXPECT_TRUE(QFile::exists(picture));
    }
    QFile::remove(older);
    QFile::remove(picture);
}

// An answer may name any file: only the picture the portal wrote for this request, in its own
// place, is removed once read. Every other file stays as it was.
TEST_F(PortalScreenshotTest, OnlyThePortalsOwnFreshPictureIsRemoved)
{
    const QString pictures = picturesFolder();
    const QString elsewhere = m_files.filePath(QStringLiteral("work"));
    const struct Row {
        const char* what;
        QString folder;
        QString name;
        // The values count from 0: secondName is 1 and link is 2. The number goes into the user's
        // file name below and keeps the two rows apart.
        enum { plain, secondName, link } form;
        bool removed;
    } rows[] = {
        {"a fresh file of the user's elsewhere", elsewhere, QStringLiteral("shot.png"), Row::plain, false},
        {"a fresh picture in Pictures by another name", pictures, QStringLiteral("holiday.png"), Row::plain, false},
        {"a fresh screenshot in Pictures", pictures, QStringLiteral("Screenshot from today.png"), Row::plain, true},
        {"a fresh screenshot in Pictures/Screenshots", QDir(pictures).filePath(QStringLiteral("Screenshots")),
         QStringLiteral("Screenshot from today.png"), Row::plain, true},
        {"a fresh screenshot in the home folder, GNOME's place without a Pictures folder", QDir::homePath(),
         QStringLiteral("Screenshot.png"), Row::plain, true},
        {"a fresh picture in the home folder by another name", QDir::homePath(), QStringLiteral("photo.png"),
         Row::plain, false},
        {"a screenshot in Pictures with a second name elsewhere", pictures, QStringLiteral("Screenshot 2.png"),
         Row::secondName, false},
        {"a link in Pictures named as a screenshot", pictures, QStringLiteral("Screenshot 3.png"), Row::link, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Taken before the file is written, as in a real request, so age never decides here and
        // place, name and form do.
        const QDateTime requestedAt = QDateTime::currentDateTimeUtc();
        QString path;
        QString userFile;
        if (row.form == Row::plain) {
            path = writeShot(row.name, Qt::cyan, row.folder);
        } else {
            userFile = writeShot(QStringLiteral("%1 mine.png").arg(int(row.form)), Qt::cyan, elsewhere);
            path = QDir(row.folder).filePath(row.name);
            ASSERT_TRUE(QDir().mkpath(row.folder));
            if (row.form == Row::secondName) {
                // A hard link: two names for one file. It can be made only within one filesystem,
                // so Pictures and the temporary folder have to share one.
                ASSERT_EQ(::link(QFile::encodeName(userFile).constData(), QFile::encodeName(path).constData()), 0);
            } else {
                ASSERT_TRUE(QFile::link(userFile, path));
            }
        }
        const Expected<QImage> result =
            PortalScreenshot::readAnswer({{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}}, requestedAt);
        ASSERT_THAT(result, IsOk());
        EXPECT_EQ(result.value().size(), QSize(64, 32));
        // exists follows a symbolic link and is false when its target is gone, so in the link row
        // it vouches for both.
        EXPECT_EQ(QFileInfo::exists(path), !row.removed);
        if (!userFile.isEmpty()) {
            EXPECT_TRUE(QFile::exists(userFile));
        }
    }
}
