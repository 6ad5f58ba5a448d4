#include "Storage/TemporaryExportName.h"

#include "Storage/AtomicFile.h"
#include "Storage/LibraryFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace quillora::TemporaryExportName {

namespace {

int utf8Length(char32_t code)
{
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// The longest leading part of the text, whole code points only, within the byte budget.
QString truncatedToUtf8Bytes(const QString& text, int budget)
{
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const QChar unit = text[end];
        const bool pair = unit.isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        // A lone surrogate becomes U+FFFD in UTF-8: three bytes.
        const int bytes = pair ? 4 : unit.isSurrogate() ? 3 : utf8Length(unit.unicode());
        if (used + bytes > budget)
            break;
        used += bytes;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

} // namespace

QString fileName(const QString& title, const QUuid& id)
{
    const QString prefix = QStringLiteral("Quillora-");
    const QString suffix = QLatin1Char('-') + LibraryFolder::idText(id).left(6) + QStringLiteral(".png");
    QString cleaned = title;
    cleaned.replace(QLatin1Char('/'), QLatin1Char('-'));
    cleaned.replace(QLatin1Char(':'), QLatin1Char('-'));
    const int budget = maxFileNameBytes - int(prefix.size() + suffix.size());
    return prefix + truncatedToUtf8Bytes(cleaned, budget) + suffix;
}

void removeStale(const QString& folder, const QDateTime& now)
{
    const std::int64_t cutoff = now.toSecsSinceEpoch() - 86400;
    const QStringList names = QDir(folder).entryList({QStringLiteral("Quillora-*.png"), QStringLiteral(".Quillora-*")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.startsWith(QLatin1Char('.')) && !AtomicFile::isTemporaryName(name))
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        struct stat status {};
        if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_mtim.tv_sec < cutoff)
            ::unlink(path.constData());
    }
}

} // namespace quillora::TemporaryExportName
