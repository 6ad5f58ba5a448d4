/*
 * Runs the external WebP encoder against a fake cwebp script and checks its arguments, its
 * failures and its temporary files. The fixture installs the script in a folder of its own and
 * steers it through environment variables, which the child process inherits. A test calls run with
 * a mode, then looks at the returned bytes, at the arguments the script logged and at the files
 * left in the private folder. The last test covers how that private folder is chosen.
 */
#include "FakeCwebp.h"

#include "Platform/ExternalWebPEncoder.h"
#include "Platform/PrivateTemporaryFolder.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

using namespace quillora;
using namespace quillora::test;

namespace {

// SetUp has to finish before run is called, because run relies on the log variable and the
// candidate path set there.
class ExternalWebPEncoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_log = m_folder.filePath(QStringLiteral("arguments.log"));
        qputenv("FAKE_CWEBP_LOG", QFile::encodeName(m_log));
        m_options.candidatePaths = {installFakeCwebp(m_folder.path())};
    }
    // The environment belongs to the whole process, so both variables are removed before the next
    // test.
    void TearDown() override
    {
        qunsetenv("FAKE_CWEBP_LOG");
        qunsetenv("FAKE_CWEBP_MODE");
    }

    // The input is not a real PNG; the bytes only have to reach the script unchanged. An empty
    // result means that encoding failed.
    std::optional<QByteArray> run(const char* mode, double quality = 0.9)
    {
        qputenv("FAKE_CWEBP_MODE", mode);
        return ExternalWebPEncoder::encode(QByteArrayLiteral("\x89PNG fake image bytes"), quality, m_options);
    }

    // The log has one argument on each line. An unreadable log gives an empty list, which the
    // callers' check for six arguments turns into a failure.
    QStringList loggedArguments() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Lists the encoder's own files by their prefix, so other files in the private folder do not
    // count. If there is no private folder, there is nothing to list.
    static QStringList leftovers()
    {
        const std::optional<QString> folder = PrivateTemporaryFolder::path();
        return folder ? QDir(*folder).entryList({QStringLiteral("quillora-*")}, QDir::Files) : QStringList{};
    }

    // Holds the script and the log, and deletes both when the fixture is destroyed.
    QTemporaryDir m_folder;
    QString m_log;
    ExternalWebPEncoder::Options m_options;
};

} // namespace

TEST_F(ExternalWebPEncoderTest, RunsWithTheExactArgumentsInThePrivateFolder)
{
    const std::optional<QByteArray> webp = run("ok");
    ASSERT_TRUE(webp);
    EXPECT_TRUE(webp->startsWith("RIFF"));
    // The output ends with the input's last bytes, which shows that the script was given the file
    // holding the image.
    EXPECT_TRUE(webp->endsWith("fake image bytes"));

    const QStringList arguments = loggedArguments();
    // The order is -quiet, -q, quality, input, -o, output. The count is asserted first because the
    // lines below index into the list.
    ASSERT_EQ(arguments.size(), 6);
    EXPECT_EQ(arguments[0], QStringLiteral("-quiet"));
    EXPECT_EQ(arguments[1], QStringLiteral("-q"));
    EXPECT_EQ(arguments[2], QStringLiteral("90"));
    EXPECT_EQ(arguments[4], QStringLiteral("-o"));
    const QFileInfo input(arguments[3]), output(arguments[5]);
    const std::optional<QString> folder = PrivateTemporaryFolder::path();
    ASSERT_TRUE(folder);
    EXPECT_EQ(input.absolutePath(), *folder);
    EXPECT_EQ(output.absolutePath(), *folder);
    EXPECT_TRUE(input.fileName().startsWith(QStringLiteral("quillora-")));
    EXPECT_TRUE(input.fileName().endsWith(QStringLiteral(".png")));
    // Input and output differ only in their suffix, so one unique name serves both.
    EXPECT_EQ(output.completeBaseName(), input.completeBaseName());
    EXPECT_EQ(output.suffix(), QStringLiteral("webp"));
    // Says that all after the prefix is upper case: the whole name is raised and the prefix put
    // back, so quillora-AB12 comes out unchanged, while quillora-ab12 would not.
    EXPECT_EQ(input.completeBaseName(),
              input.completeBaseName().toUpper().replace(QStringLiteral("QUILLORA-"), QStringLiteral("quillora-")));
    const QFileDevice::Permissions permissions = QFileInfo(*folder).permissions();
    // The mask keeps Qt's owner, group and other bits and drops the ones for the current user,
    // which repeat the owner's here. Equality then means that the owner has full access and nobody
    // else has any.
    EXPECT_EQ(permissions & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(ExternalWebPEncoderTest, QualityIsRoundedAndHeldToTenToHundred)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The quality is multiplied by 100, rounded, then held to the range: 0.555 gives 56, 0.504
    // gives 50, 0.05 gives 5 and is raised to 10, and 1.5 is lowered to 100. NaN has no place in a
    // range and becomes 90.
    const std::pair<double, int> rows[] = {{0.9, 90}, {0.1, 10},  {0.05, 10},  {0, 10},     {-1, 10},
                                           {1, 100},  {1.5, 100}, {0.555, 56}, {0.504, 50}, {nan, 90}};
    for (const auto& [quality, percent] : rows) {
        EXPECT_EQ(ExternalWebPEncoder::qualityPercent(quality), percent) << quality;
        // Runs the encoder as well, so the number is checked where it matters, in the argument the
        // program receives. The log must hold just the latest run for the count of six to be
        // right.
        ASSERT_TRUE(run("ok", quality));
        const QStringList arguments = loggedArguments();
        ASSERT_EQ(arguments.size(), 6);
        EXPECT_EQ(arguments[2], QString::number(percent)) << quality;
    }
}

TEST_F(ExternalWebPEncoderTest, EveryFailureGivesNothingAndLeavesNoFiles)
{
    for (const char* mode : {"fail", "short", "missing"}) {
        EXPECT_FALSE(run(mode)) << mode;
        // The temporary files have to go on the failing paths too, not just after a success.
        EXPECT_TRUE(leftovers().isEmpty()) << mode;
    }
    // Short, so the hanging script is given up on quickly.
    m_options.timeoutMilliseconds = 300;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(run("hang"));
    // Far above the 300 ms timeout to allow for a busy machine; it only proves that the wait ends.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(leftovers().isEmpty());

    m_options.candidatePaths = {QStringLiteral("/nonexistent/cwebp")};
    EXPECT_FALSE(run("ok"));
}

TEST_F(ExternalWebPEncoderTest, FirstExecutableCandidateIsUsed)
{
    // Created with ordinary permissions, so it exists and holds a script but cannot be run.
    const QString plain = m_folder.filePath(QStringLiteral("not-executable"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    const QString script = m_options.candidatePaths.first();
    // The three candidates before the script are each passed over for a different reason: missing,
    // not executable, and a folder, which has the execute bit but is no program.
    EXPECT_EQ(ExternalWebPEncoder::findBinary({QStringLiteral("/nonexistent/cwebp"), plain, m_folder.path(), script}),
              script);
    EXPECT_FALSE(ExternalWebPEncoder::findBinary({plain, m_folder.path()}));
    // The order counts, since the first usable path wins.
    EXPECT_EQ(ExternalWebPEncoder::defaultCandidatePaths(),
              (QStringList{QStringLiteral("/opt/homebrew/bin/cwebp"), QStringLiteral("/usr/local/bin/cwebp"),
                           QStringLiteral("/usr/bin/cwebp")}));
}

TEST(PrivateTemporaryFolderTest, RefusesAFolderThatIsNotOurs)
{
    QTemporaryDir runtime;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(runtime.isValid() && elsewhere.isValid());
    // The place where the private folder would go is a link to another folder; following it would
    // put the images there.
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(runtime.path()).filePath(QStringLiteral("quillora"))));
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const std::optional<QString> folder = PrivateTemporaryFolder::path();
    // Restored before the assertions, so a failure cannot leave the rest of the run with the wrong
    // folder.
    qputenv("XDG_RUNTIME_DIR", saved);
    ASSERT_TRUE(folder);
    // The path must be neither the link nor its target, so a different location was chosen.
    EXPECT_FALSE(folder->startsWith(runtime.path()));
    EXPECT_FALSE(folder->startsWith(elsewhere.path()));
    // The variable is back, and so is the usual folder: the refusal was not remembered for later
    // calls.
    EXPECT_TRUE(PrivateTemporaryFolder::path()->startsWith(QString::fromLocal8Bit(saved)));
}
