// A library process killed at random moments while it saves, edits, pins and deletes: at every
// reopening nothing it reported is lost, nothing it deleted is back, and nothing is left over.
#include "Core/Storage/LibraryFixture.h"

#include "Storage/AtomicFile.h"
#include "Storage/CaptureDigest.h"
#include "Storage/CaptureIndexFile.h"
#include "Storage/LibraryFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <chrono>
#include <thread>

using namespace quillora;
using namespace quillora::test;

namespace {

// The files a library holding exactly these captures may contain.
bool onlyCaptureFiles(const QString& folder, const QList<CaptureItem>& items, QString& stray)
{
    QSet<QString> allowed{QStringLiteral("index.json")};
    for (const CaptureItem& item : items) {
        for (const char* suffix : {".png", ".json", "_thumb.png", "_entry.json"})
            allowed.insert(LibraryFolder::idText(item.id) + QLatin1String(suffix));
        // Until the next index write, a save the index may have missed stays marked.
        allowed.insert(QFileInfo(LibraryFolder(folder).savingMarkerPath(item.id)).fileName());
    }
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!allowed.contains(name)) {
            stray = name;
            return false;
        }
    return true;
}

} // namespace

TEST_F(LibraryTest, KilledAtRandomMomentsItLosesNothingReportedAndBringsNothingBack)
{
    const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/CoreLibraryCrashHelper");
    ASSERT_TRUE(QFile::exists(helper)) << helper.toStdString();
    QSet<QUuid> reportedSaved;
    QSet<QUuid> reportedDeleted;
    QSet<QUuid> deleting;
    QRandomGenerator random(20261219);
    int changes = 0;
    constexpr int rounds = 36;
    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        child.start(helper, {folder, QString::number(round)});
        ASSERT_TRUE(child.waitForStarted(10000));
        // The moment of the kill is what this test varies: after a few reported changes (none
        // to five), a little into whatever comes next.
        const int reportsBeforeKill = 1 + int(random.bounded(6));
        QByteArray output;
        const QDeadlineTimer deadline(20000);
        while (output.count('\n') < reportsBeforeKill && !deadline.hasExpired() && child.state() == QProcess::Running) {
            child.waitForReadyRead(20);
            output += child.readAllStandardOutput();
        }
        ASSERT_GE(output.count('\n'), reportsBeforeKill) << "round " << round;
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(0, 15000)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the helper stopped by itself, code " << child.exitCode();
        output += child.readAllStandardOutput();

        // Only whole lines were reported; a cut last line is a change still under way.
        const QList<QByteArray> lines = output.left(output.lastIndexOf('\n') + 1).split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() < 2)
                continue;
            const QUuid id = QUuid::fromString(QLatin1String(words[1]));
            ++changes;
            if (words[0] == "saved")
                reportedSaved.insert(id);
            else if (words[0] == "deleted")
                reportedDeleted.insert(id);
            else if (words[0] == "deleting")
                deleting.insert(id);
        }

        CaptureLibraryStore store(folder);
        const QList<QUuid> listed = ids(store.items());
        const QSet<QUuid> present(listed.cbegin(), listed.cend());
        ASSERT_EQ(present.size(), store.items().size()) << "an id listed twice, round " << round;
        for (const QUuid& id : reportedSaved) {
            if (!deleting.contains(id)) {
                ASSERT_TRUE(present.contains(id)) << "a reported save is lost, round " << round;
            }
        }
        for (const QUuid& id : reportedDeleted)
            ASSERT_FALSE(present.contains(id)) << "a deleted capture is back, round " << round;
        if (QFile::exists(indexPath())) {
            const CaptureIndexReadResult index = CaptureIndexFile::read(fileBytes(indexPath()));
            ASSERT_FALSE(index.lostSomething()) << "round " << round;
        }
        for (const CaptureItem& item : store.items()) {
            ASSERT_TRUE(store.loadImage(item.id)) << "round " << round;
            const CaptureDigest digest = CaptureDigest::extract(store.loadDocumentState(item.id));
            ASSERT_EQ(item.pinCount, digest.pinCount) << "an entry older than its document, round " << round;
            ASSERT_EQ(item.searchableComments, digest.searchableComments) << "round " << round;
        }
        QString stray;
        ASSERT_TRUE(onlyCaptureFiles(folder, store.items(), stray)) << stray.toStdString() << ", round " << round;
    }
    EXPECT_GT(changes, rounds);
    EXPECT_FALSE(reportedDeleted.isEmpty());
}
