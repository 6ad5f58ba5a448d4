#pragma once

#include "Storage/AtomicFile.h"
#include "Support/Expected.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace quillora {

// The flat library folder: "index.json" plus, per capture, "<ID>.png" (the image), "<ID>.json"
// (the annotation document), "<ID>_thumb.png" (the thumbnail) and "<ID>_entry.json" (the pin and
// title, for a rebuild without the index), ID being the upper-case UUID.
// The folder is private to the user (0700) and every file in it is written without following
// links.
class LibraryFolder {
public:
    // Upper bounds of what is read from each kind of file, so that a huge or endless file can
    // neither exhaust memory nor stall the program. The image: the largest bitmap we keep,
    // stored without compression, plus room for chunks and a colour profile.
    static constexpr qint64 maxImageBytes = (qint64(1) << 30) + (qint64(64) << 20);
    // Thumbnails are at most 320 pixels a side.
    static constexpr qint64 maxThumbnailBytes = qint64(8) << 20;
    // Documents carry embedded images as Base64.
    static constexpr qint64 maxDocumentBytes = qint64(512) << 20;
    // The index: 100,000 entries of a generous 4 KiB each.
    static constexpr qint64 maxIndexEntries = 100000;
    static constexpr qint64 maxIndexBytes = maxIndexEntries * 4096;

    // The markers that journal a change of a capture's files until the index holds it, so that
    // what a crash cut off is known at the next open without looking at every file.
    enum class Journal {
        // ".<ID>.saving": a document save, made before the document is written.
        saving,
        // ".<ID>.adding": a new capture, made before its first file is written.
        adding,
        // ".<ID>.removing": a deletion, made before the index that drops the capture is written.
        removing,
    };

    // What one listing of the folder found.
    struct Listing {
        // Captures whose image file is present.
        QSet<QUuid> withImage;
        // Captures with a document save under way or not yet in the index (their markers).
        QSet<QUuid> saving;
        // Captures being added or removed when the listing was made (their markers).
        QSet<QUuid> adding;
        QSet<QUuid> removing;
        // Temporary files left by an interrupted write (ours, and Qt's save files of older
        // versions), by name.
        QStringList temporaries;
    };

    explicit LibraryFolder(QString path);

    const QString& path() const { return m_path; }
    QString indexPath() const;
    QString imagePath(const QUuid& id) const;
    QString statePath(const QUuid& id) const;
    QString thumbnailPath(const QUuid& id) const;
    QString entryPath(const QUuid& id) const;
    QString markerPath(const QUuid& id, Journal journal) const;
    // Made durable with the next write in the folder (each write syncs the folder).
    bool mark(const QUuid& id, Journal journal) const;
    void unmark(const QUuid& id, Journal journal) const;
    QString savingMarkerPath(const QUuid& id) const { return markerPath(id, Journal::saving); }
    bool markSaving(const QUuid& id) const { return mark(id, Journal::saving); }
    void unmarkSaving(const QUuid& id) const { unmark(id, Journal::saving); }

    // Which folder the path names now (device and inode), to tell the folder the library was
    // opened on from one made or put in its place since; none when there is no folder there.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    std::optional<Identity> identity() const;

    // Makes the folder (0700) with any missing parents, and takes group and other access away
    // from an existing one of ours; true when it exists afterwards.
    bool create() const;
    // One listing of the folder (no status call per file, which would cost seconds for a large
    // library); none when the folder cannot be listed, which must not read as "no captures".
    std::optional<Listing> list() const;
    // Removes the thumbnail, entry, document and image files and the saving marker, each on its own,
    // the image last: a capture interrupted while being removed still has its image, which its
    // marker names as a leftover. True when no image is left.
    bool removeCaptureFiles(const QUuid& id) const;
    void removeFile(const QString& name) const;
    // The sizes of the folder's files added up: hidden entries, subfolders and links left out;
    // 0 when the folder cannot be listed.
    std::uint64_t totalFileBytes() const;

    // Writes a library file whole (AtomicFile::write). Something other than a regular file or a
    // folder at the path (a link, a FIFO, a device) is first renamed aside, never written
    // through; a folder makes the write fail.
    Expected<void> writeFile(const QString& path, const QByteArray& data,
                             AtomicFile::Access access = AtomicFile::Access::ownerOnly) const;
    // Whether the path names a regular file itself, not through a link.
    static bool isRegularFile(const QString& path);
    // The modification time of the file itself in milliseconds since the epoch; none when absent.
    static std::optional<std::int64_t> modificationTime(const QString& path);

    // The 36-character upper-case id text that names a capture's files.
    static QString idText(const QUuid& id);

private:
    QString filePath(const QUuid& id, const char* suffix) const;

    QString m_path;
};

} // namespace quillora
