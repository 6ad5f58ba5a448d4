#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillora {

// The WebP project's cwebp command, run as a child process (an argument list, no shell) when
// the platform encoder cannot write WebP. Its input and output are files in the private
// temporary folder, removed on every way out.
class ExternalWebPEncoder {
public:
    struct Options {
        // Looked for in this order; the first executable file is used.
        QStringList candidatePaths = defaultCandidatePaths();
        // How long cwebp may run before it is killed and the encoding counts as failed.
        int timeoutMilliseconds = 60000;
        // None: the private temporary folder.
        std::optional<QString> temporaryFolder;
    };

    static QStringList defaultCandidatePaths();
    static std::optional<QString> findBinary(const QStringList& candidatePaths);

    // The quality from 0 to 1 in percent, rounded half away from zero and held to 10...100; a
    // quality that is not a number counts as 0.9.
    static int qualityPercent(double quality);
    // Exactly: -quiet -q <percent> <input> -o <output>.
    static QStringList arguments(double quality, const QString& inputPath, const QString& outputPath);

    // WebP bytes made from the PNG bytes, or none: cwebp missing, not started, failed, timed out,
    // or its output unreadable or 12 bytes or fewer.
    static std::optional<QByteArray> encode(const QByteArray& pngBytes, double quality, const Options& options);
};

} // namespace quillora
