/*
 * Moves the process into a temporary folder by setting environment variables, and gives tests
 * their paths in the sandbox, the build tree and the source tree. The sandbox path lives in one
 * static string, which stays empty until isolateEnvironment() fills it.
 */
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace quillora::test {

namespace {
QString& root()
{
    static QString path;
    return path;
}
} // namespace

void isolateEnvironment()
{
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer. If it
    // fails the process aborts, before any test could run against the real home.
    std::string templ = (QDir::tempPath() + QStringLiteral("/quillora-test-XXXXXX")).toStdString();
    if (!mkdtemp(templ.data()))
        std::abort();
    root() = QString::fromStdString(templ);
    // root() was first called above, so its string is destroyed after this handler has run and is
    // still valid inside it.
    std::atexit([] { QDir(root()).removeRecursively(); });
    const QString base = root();
    for (const char* sub : {"home", "config", "data", "cache", "runtime"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
    ::chmod((base + QStringLiteral("/runtime")).toLocal8Bit().constData(), 0700);
    qputenv("HOME", (base + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toLocal8Bit());
    // A variable that is set but empty also counts as no choice.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString sandboxRoot()
{
    return root();
}

QString outputDir()
{
    const QString dir = QStringLiteral(QUILLORA_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

void saveForInspection(const QImage& image, const QString& name)
{
    image.save(outputDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QString sourcePath(const QString& relative)
{
    return QStringLiteral(QUILLORA_SOURCE_DIR) + QLatin1Char('/') + relative;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readSourceFile(const QString& relative)
{
    QFile file(sourcePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace quillora::test
