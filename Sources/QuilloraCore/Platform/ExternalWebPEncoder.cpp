/*
 * Turns PNG bytes into WebP by writing them to a file, running a child process on it and reading
 * back the file it wrote. encode() calls the other functions in turn and blocks its thread until
 * the child ends or its time is up. Each failed step returns none, and no state is kept between
 * calls.
 */
#include "Platform/ExternalWebPEncoder.h"

#include "Platform/EncoderQuality.h"
#include "Platform/PrivateTemporaryFolder.h"
#include "Support/Numeric.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QUuid>

#include <cmath>

namespace quillora {

namespace {

constexpr qint64 kMinimumOutputBytes = 13;

// Removes the files however the encoding ends.
class RemoveOnExit {
public:
    RemoveOnExit(QStringList paths) : m_paths(std::move(paths)) {}
    ~RemoveOnExit()
    {
        for (const QString& path : m_paths)
            QFile::remove(path);
    }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

private:
    QStringList m_paths;
};

} // namespace

QStringList ExternalWebPEncoder::defaultCandidatePaths()
{
    return {QStringLiteral("/opt/homebrew/bin/cwebp"), QStringLiteral("/usr/local/bin/cwebp"),
            QStringLiteral("/usr/bin/cwebp")};
}

std::optional<QString> ExternalWebPEncoder::findBinary(const QStringList& candidatePaths)
{
    for (const QString& path : candidatePaths) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable())
            return path;
    }
    return std::nullopt;
}

int ExternalWebPEncoder::qualityPercent(double quality)
{
    // Clamped after rounding: 0.05 becomes 5 percent and is raised to 10.
    return int(Numeric::clamp(EncoderQuality::percent(quality), 10, 100));
}

QStringList ExternalWebPEncoder::arguments(double quality, const QString& inputPath, const QString& outputPath)
{
    return {QStringLiteral("-quiet"),
            QStringLiteral("-q"),
            QString::number(qualityPercent(quality)),
            inputPath,
            QStringLiteral("-o"),
            outputPath};
}

std::optional<QByteArray> ExternalWebPEncoder::encode(const QByteArray& pngBytes, double quality,
                                                      const Options& options)
{
    const std::optional<QString> binary = findBinary(options.candidatePaths);
    if (!binary || pngBytes.isEmpty())
        return std::nullopt;
    const std::optional<QString> folder =
        options.temporaryFolder ? options.temporaryFolder : PrivateTemporaryFolder::path();
    if (!folder)
        return std::nullopt;

    // A fresh UUID for each call keeps encodes running at the same time from sharing files; input
    // and output differ by extension alone.
    const QString stem = QStringLiteral("quillora-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString inputPath = QDir(*folder).filePath(stem + QStringLiteral(".png"));
    const QString outputPath = QDir(*folder).filePath(stem + QStringLiteral(".webp"));
    // Declared before the file objects and the process, so it is destroyed after them, when the
    // files are closed. A path not yet written is harmless, as removing a missing file just fails.
    const RemoveOnExit cleanup({inputPath, outputPath});

    // The bytes reach inputPath on commit(), which also closes the file, so the child finds it
    // complete. A short write counts as failure.
    QSaveFile input(inputPath);
    if (!input.open(QIODevice::WriteOnly) || input.write(pngBytes) != pngBytes.size() || !input.commit())
        return std::nullopt;

    QProcess process;
    // No pipe is left to serve: the child reads end of file at once, and what it prints is
    // discarded instead of piling up in memory.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(*binary, arguments(quality, inputPath, outputPath));
    if (!process.waitForStarted())
        return std::nullopt;
    // A timeout of -1 would wait without limit. After the kill, the second wait lets the child end
    // before its files are removed.
    if (!process.waitForFinished(options.timeoutMilliseconds)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;

    QFile output(outputPath);
    if (!output.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = output.readAll();
    if (bytes.size() < kMinimumOutputBytes)
        return std::nullopt;
    return bytes;
}

} // namespace quillora
