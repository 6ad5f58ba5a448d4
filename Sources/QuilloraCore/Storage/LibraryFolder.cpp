/*
 * Translates between capture ids and file names, and does the folder's work largely through direct
 * system calls. Paths are built from idText(), and list() takes names back through idWithSuffix(),
 * which accepts just the spelling idText() writes. A journal marker is an empty file whose name
 * carries both the capture and the kind of change. The object holds nothing but the path, which
 * each call looks up afresh, so identity() can tell when another folder has taken its place.
 */
#include "Storage/LibraryFolder.h"

#include "Storage/AtomicFile.h"
#include "Storage/SetAside.h"
#include "Storage/UuidText.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillora {

namespace {

// "<36-character upper-case id>" followed by the suffix: names written by idText(), nothing else.
std::optional<QUuid> idWithSuffix(QByteArrayView name, QByteArrayView suffix)
{
    // The exact length keeps "<ID>_thumb.png" from passing as an image: it ends in ".png" too but
    // is six characters too long.
    if (name.size() != 36 + suffix.size() || !name.endsWith(suffix))
        return std::nullopt;
    const QByteArrayView text = name.first(36);
    // A lower-case name is refused because the path built from its id would be upper-case and, on
    // a case-sensitive file system, name a different file.
    if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'f'; }))
        return std::nullopt;
    return UuidText::parse(text);
}

// The save files of QSaveFile, which older versions used: a library file's name and six more
// characters.
bool isQtSaveFileName(const QString& name)
{
    // Compiled once and kept. The \z matches at the very end, where $ would also let a trailing
    // newline through.
    static const QRegularExpression pattern(QStringLiteral(
        "^(index\\.json|[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}(\\.png|\\.json|_thumb\\.png))"
        "\\.[A-Za-z0-9]{6}\\z"));
    return pattern.match(name).hasMatch();
}

const char* markerSuffix(LibraryFolder::Journal journal)
{
    switch (journal) {
    case LibraryFolder::Journal::saving: return ".saving";
    case LibraryFolder::Journal::adding: return ".adding";
    case LibraryFolder::Journal::removing: return ".removing";
    }
    return ".saving";
}

// ".<ID>" and a marker's suffix: the capture and what it journals.
std::optional<std::pair<QUuid, LibraryFolder::Journal>> markerName(QByteArrayView name)
{
    if (!name.startsWith('.'))
        return std::nullopt;
    for (const auto journal :
         {LibraryFolder::Journal::saving, LibraryFolder::Journal::adding, LibraryFolder::Journal::removing})
        if (const std::optional<QUuid> id = idWithSuffix(name.sliced(1), markerSuffix(journal)))
            return std::pair(*id, journal);
    return std::nullopt;
}

} // namespace

LibraryFolder::LibraryFolder(QString path) : m_path(std::move(path)) {}

QString LibraryFolder::idText(const QUuid& id)
{
    // QUuid writes its digits in lower case; the file names, and the check in idWithSuffix(), need
    // upper case.
    return QString::fromLatin1(id.toByteArray(QUuid::WithoutBraces).toUpper());
}

QString LibraryFolder::filePath(const QUuid& id, const char* suffix) const
{
    return m_path + QLatin1Char('/') + idText(id) + QLatin1String(suffix);
}

QString LibraryFolder::indexPath() const
{
    return m_path + QStringLiteral("/index.json");
}

QString LibraryFolder::imagePath(const QUuid& id) const
{
    return filePath(id, ".png");
}

QString LibraryFolder::statePath(const QUuid& id) const
{
    return filePath(id, ".json");
}

QString LibraryFolder::thumbnailPath(const QUuid& id) const
{
    return filePath(id, "_thumb.png");
}

QString LibraryFolder::entryPath(const QUuid& id) const
{
    return filePath(id, "_entry.json");
}

bool LibraryFolder::create() const
{
    const QByteArray native = QFile::encodeName(QFileInfo(m_path).absoluteFilePath());
    // Each missing folder on the way is made private: the library's parents are our own folders.
    struct stat status {};
    // EEXIST and EACCES both go on to stat(), because a parent we may not write in can still be
    // there already; what counts is that a directory is found. The status is left holding the last
    // folder checked, which the permission test below relies on.
    const auto makeFolder = [&status](const QByteArray& folder) {
        return (::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST || errno == EACCES)
               && ::stat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode);
    };
    // The search starts at 1 to skip the root's slash: "/home/a/lib" tries "/home", then
    // "/home/a", and the library folder itself follows after the loop.
    for (qsizetype slash = native.indexOf('/', 1); slash != -1; slash = native.indexOf('/', slash + 1))
        if (!makeFolder(native.left(slash)))
            return false;
    if (!makeFolder(native))
        return false;
    // A library made by an older version is readable by every local user: narrow it.
    if (status.st_uid == ::geteuid() && (status.st_mode & 077) != 0)
        ::chmod(native.constData(), status.st_mode & 0700);
    return true;
}

std::optional<LibraryFolder::Listing> LibraryFolder::list() const
{
    DIR* dir = ::opendir(QFile::encodeName(m_path).constData());
    if (!dir)
        return std::nullopt;
    Listing listing;
    // readdir() returns null both at the end and on an error, and errno alone tells them apart, so
    // it must be 0 before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (const std::optional<QUuid> id = idWithSuffix(name, ".png")) {
            listing.withImage.insert(*id);
        } else if (const std::optional<std::pair<QUuid, Journal>> marker = markerName(name)) {
            switch (marker->second) {
            case Journal::saving: listing.saving.insert(marker->first); break;
            case Journal::adding: listing.adding.insert(marker->first); break;
            case Journal::removing: listing.removing.insert(marker->first); break;
            }
        } else if (name.startsWith(".") || (name.size() > 7 && name[name.size() - 7] == '.')) {
            // Names reach the pattern matching just when they start with a dot or have one seventh
            // from the end, as in "index.json.Ab12Cd", which spares the capture files that cost.
            const QString text = QFile::decodeName(entry->d_name);
            if (AtomicFile::isTemporaryName(text) || isQtSaveFileName(text))
                listing.temporaries.append(text);
        }
        // Cleared again because the work on this entry may have set errno.
        errno = 0;
    }
    // Read before closedir(), which can change errno.
    const bool failed = errno != 0;
    ::closedir(dir);
    if (failed)
        return std::nullopt;
    return listing;
}

QString LibraryFolder::markerPath(const QUuid& id, Journal journal) const
{
    return m_path + QStringLiteral("/.") + idText(id) + QLatin1String(markerSuffix(journal));
}

bool LibraryFolder::mark(const QUuid& id, Journal journal) const
{
    // O_NOFOLLOW makes the call fail on a link, and O_NONBLOCK keeps a FIFO under that name from
    // blocking it. Without O_EXCL a marker that exists already counts as success, so marking twice
    // does no harm.
    const int fd = ::open(QFile::encodeName(markerPath(id, journal)).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

void LibraryFolder::unmark(const QUuid& id, Journal journal) const
{
    ::unlink(QFile::encodeName(markerPath(id, journal)).constData());
}

std::optional<LibraryFolder::Identity> LibraryFolder::identity() const
{
    struct stat status {};
    // stat() follows links, so a library path that is a link is identified by the folder it leads
    // to.
    if (::stat(QFile::encodeName(m_path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    // An inode number is unique only within its device, so both are needed.
    return Identity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
}

bool LibraryFolder::removeCaptureFiles(const QUuid& id) const
{
    QFile::remove(thumbnailPath(id));
    QFile::remove(entryPath(id));
    QFile::remove(statePath(id));
    // The adding and removing markers stay; they are taken away through unmark().
    unmarkSaving(id);
    const QByteArray image = QFile::encodeName(imagePath(id));
    // An image that is already gone counts as removed, so a repeated call still returns true.
    return ::unlink(image.constData()) == 0 || errno == ENOENT;
}

// Takes the bare name of an entry, as collected in Listing::temporaries. A link is removed itself,
// not what it points to.
void LibraryFolder::removeFile(const QString& name) const
{
    ::unlink(QFile::encodeName(m_path + QLatin1Char('/') + name).constData());
}

std::uint64_t LibraryFolder::totalFileBytes() const
{
    std::uint64_t total = 0;
    QDirIterator it(m_path, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const qint64 size = it.fileInfo().size();
        // The sum is unsigned, so only positive sizes go into it.
        if (size > 0)
            total += std::uint64_t(size);
    }
    return total;
}

bool LibraryFolder::isRegularFile(const QString& path)
{
    struct stat status {};
    // lstat() looks at the entry itself; stat() would report a link to a file as regular.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<std::int64_t> LibraryFolder::modificationTime(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    // Drops what is finer than a millisecond: 12 s and 345678901 ns give 12345.
    return std::int64_t(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

Expected<void> LibraryFolder::writeFile(const QString& path, const QByteArray& data, AtomicFile::Access access) const
{
    struct stat status {};
    // A folder in the way makes the write fail, like any other obstacle.
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode)
        && !S_ISDIR(status.st_mode))
        if (!SetAside::moveAside(path, QDateTime::currentDateTimeUtc()))
            return Errors::fileError(QFileDevice::RenameError,
                                     QStringLiteral("%1: something other than a file is in the way").arg(path));
    // Reached directly when the path is free or holds a regular file or a folder, and otherwise
    // once the obstacle has been moved aside.
    return AtomicFile::write(path, data, access);
}

} // namespace quillora
