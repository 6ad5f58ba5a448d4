#pragma once

#include "Export/CopyMode.h"
#include "Models/AnnotationDocumentState.h"
#include "Rendering/FooterTheme.h"
#include "Storage/CaptureDigest.h"
#include "Storage/CaptureEntryFile.h"
#include "Storage/CaptureItem.h"
#include "Storage/LibraryFolder.h"
#include "Storage/LibraryNotice.h"
#include "Support/Expected.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

class QFileSystemWatcher;

namespace quillora {

// The capture library on disk: the one component that reads and writes its files. Keeps the
// list of entries in memory (pinned first, then newest first) and mirrors it in "index.json";
// each capture has its image, its annotation document and its thumbnail beside it. Main thread
// only; every operation does its file work before it returns.
//
// Nothing is lost unseen: an index entry or document that cannot be read, or an entry the index
// drops, is kept beside its file ("<name>.unreadable-<UTC time>") before the first write that
// would replace it. Every change is reported as done only once the index on disk holds it, and
// the list in memory stays what a restart would read. Writes order the files so that whatever a
// crash leaves is put right on the next open: a capture's files are written before the index
// lists it and removed (the image last) after the index no longer does, and each change is
// journalled by a marker beside them until the index holds it. Only what a marker proves to be
// a leftover of its own (a cut-off new capture, a deletion the index already holds) and its own
// temporary files are ever removed at open; a capture the index does not name is listed again,
// rebuilt from its files, never removed. An index that is missing or does not read is rebuilt
// that way from the captures in the folder and written at once, and the user is told once.
//
// The folder is watched: when it is moved, deleted or replaced while the program runs, the user
// is told, the list shows what is at the library's place now, and the next write makes the
// folder anew and takes the writer's lock there first.
//
// The folder is private (0700), files are created 0600, and nothing is written through a link
// or read from a FIFO, device or link in the folder.
class CaptureLibraryStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<quillora::CaptureItem> items READ items NOTIFY itemsChanged)

public:
    // The current time and the ids of new captures; tests pass their own.
    using Clock = std::function<QDateTime()>;
    using IdSource = std::function<QUuid()>;
    // Takes the writer's lock of the folder at the library's path; false when another program
    // holds it.
    using WriterLock = std::function<bool()>;

    // Uses the folder (the default one when none is given), creates it and reads the index once.
    explicit CaptureLibraryStore(const std::optional<QString>& directory = std::nullopt, Clock clock = {},
                                 IdSource newId = {}, QObject* parent = nullptr);

    // "$XDG_DATA_HOME/Quillora/Library".
    static QString defaultDirectory();

    const QList<CaptureItem>& items() const { return m_items; }
    const QString& baseDirectory() const { return m_folder.path(); }

    // What the user is to be told, in order, each handed out once; noticesPending says that
    // there is something new. Notices of the opening wait here until someone takes them.
    QList<LibraryNotice> takeNotices();
    // Called before the first write into a folder at the library's path other than the one the
    // store opened (made anew after that one went, or put in its place); a refusal fails the
    // write. The lock of the folder opened is the caller's before the store is made.
    void setWriterLock(WriterLock lock) { m_writerLock = std::move(lock); }
    // Whether the folder at the library's path is still the one the list was read from; when it
    // is not, tells the user and lists what is there now. The folder's watcher calls this, and
    // so does every write.
    void checkFolder();

    // The paths of a capture's three files.
    QString imagePath(const QUuid& id) const { return m_folder.imagePath(id); }
    QString stateURL(const QUuid& id) const { return m_folder.statePath(id); }
    QString thumbnailURL(const QUuid& id) const { return m_folder.thumbnailPath(id); }

    // Writes the image, the document and the thumbnail of a new capture, adds its entry and
    // rewrites the index. No title: the default title of now; an empty title stays empty. On
    // failure (also of the index write) nothing stays behind: files already written are removed
    // again and the list is unchanged. With writtenPng, a success hands back the PNG it wrote, so
    // the clipboard can offer the same bytes without encoding them again.
    Expected<CaptureItem> saveNewCapture(const QImage& image, double scaleFactor, const std::optional<QString>& title,
                                         const AnnotationDocumentState& initialState, QByteArray* writtenPng = nullptr);

    // The capture's image; none when the file is missing or does not decode.
    std::optional<QImage> loadImage(const QUuid& id) const;
    // The thumbnail, or the full image when there is no usable thumbnail.
    std::optional<QImage> loadThumbnail(const QUuid& id) const;
    // The capture's document; the empty state when the file is missing or does not read.
    AnnotationDocumentState loadDocumentState(const QUuid& id);
    // Writes the document and then refreshes the entry's digest and updatedAt, redraws the
    // thumbnail when asked (from baseImage, else the stored image) and rewrites the index.
    // False when the id is unknown or the document could not be written (then nothing changed)
    // or the index could not be written (then the document is saved and the next open brings
    // the entry up to date from it); the caller tells the user the save failed.
    bool updateDocumentState(const QUuid& id, const AnnotationDocumentState& state,
                             const std::optional<QImage>& baseImage, bool refreshThumbnail);
    // Fails, with the list unchanged, when the index cannot be written.
    Expected<void> togglePin(const QUuid& id);
    // A new capture with the image, document and scale of this one, titled as its copy. None
    // when the id is unknown or its image unreadable; saving's errors pass through.
    Expected<std::optional<CaptureItem>> duplicateCapture(const QUuid& id);
    // Rewrites the index without the entries of the id, then removes the files it names (also
    // when no entry has it). When the index cannot be written nothing is removed.
    Expected<void> deleteCapture(const QUuid& id);

    // Removes the unpinned captures last saved more than the day count before now; fewer than
    // 1 day removes nothing. Only captures known to be unpinned go: none while the list holds
    // what a rebuild in this run guessed, and never one whose pin state no trustworthy entry
    // gave (its "<ID>_entry.json" says pinned, says nothing or does not read). The index is
    // rewritten only when something went; when that fails, nothing is removed.
    Expected<int> pruneExpiredCaptures(std::int64_t olderThanDays, const QDateTime& now);
    Expected<int> clearUnpinnedCaptures();
    // Every file in the library folder added up (hidden ones left out); 0 when it cannot be listed.
    std::uint64_t calculateStorageBytes() const;
    static QString formatByteCount(std::uint64_t bytes);
    // Renders the capture as the copy mode does (the comments card only for bakedCard) at the
    // output scale (the override, else the capture's scale; at least 1) into a PNG in the user's
    // private temporary folder, for a drag out of the program. The path, or none on any failure.
    std::optional<QString> exportTemporaryFile(const QUuid& id, CopyMode mode, FooterTheme footerTheme,
                                               bool showBrandWatermark, std::optional<double> outputScaleOverride);

signals:
    void itemsChanged();
    void noticesPending();

private:
    QDateTime now() const;
    qsizetype indexOf(const QUuid& id) const;
    void setItems(QList<CaptureItem> items);

    // Reads the index and the folder's listing into the list; true when the index was missing
    // or damaged and entries were rebuilt from the captures found (or it held none).
    bool loadIndex();
    // An entry for a capture found in the folder: size from its image, digest from its document,
    // dates from the files, pin and title from its entry file (else unpinned with the default
    // title, the pin noted as unknown); none when its image does not read as a PNG or claims
    // more pixels than the file can hold.
    std::optional<CaptureItem> rebuildEntry(const QUuid& id);
    std::optional<CaptureEntryFile> readEntryFile(const QUuid& id) const;
    // The pin (when known) and title of the entry into "<ID>_entry.json".
    Expected<void> writeEntryFile(const CaptureItem& item, bool pinKnown) const;
    // After the index holding a rebuild is written: the entry file of each capture whose pin is
    // not known says so.
    void recordUnknownPins();
    bool pinStateKnownUnpinned(const QUuid& id) const;
    void raise(LibraryNotice notice);
    void watchFolder();
    // Before a write: the folder at the library's path exists and its writer's lock is held.
    Expected<void> claimFolder();
    // Brings a marked entry's digest (and updatedAt) up to date from its document when they
    // differ.
    void refreshFromDocument(CaptureItem& item);
    // Writes the list as the index; the caller makes it the list in memory only on success.
    Expected<void> persistIndex(const QList<CaptureItem>& items);
    // True when writing the document may replace what is on disk: it is ours or readable, or an
    // unreadable one was moved aside first.
    bool prepareDocumentOverwrite(const QUuid& id);
    Expected<int> removeCaptures(const QList<QUuid>& ids);

    void writeThumbnail(const QImage& baseImage, const AnnotationDocumentState& state, double scaleFactor,
                        const QUuid& id) const;
    static CaptureDigest extractStats(const AnnotationDocumentState& state);
    static QString defaultTitle(const QDateTime& timestamp);

    LibraryFolder m_folder;
    Clock m_clock;
    IdSource m_newId;
    QList<CaptureItem> m_items;
    // The index file held something the list lacks: keep a copy before the first rewrite.
    bool m_indexNeedsSetAside = false;
    // Captures whose document file is known to read (or was written here), so a save need not
    // check it again.
    QSet<QUuid> m_readableDocuments;
    // Saving markers on disk that the next successful index write makes needless.
    QSet<QUuid> m_savingMarkers;
    // The same for the markers of new captures that a damaged index may have listed.
    QSet<QUuid> m_addingMarkers;
    // Rebuilt entries whose pin state nothing on disk told, until their entry files say so.
    QSet<QUuid> m_unknownPins;
    // The list was rebuilt (the index was damaged, missing or lacked captures) in this run.
    bool m_rebuiltThisRun = false;
    QList<LibraryNotice> m_notices;
    WriterLock m_writerLock;
    // The folder the list was read from, and whether its writer's lock is held.
    std::optional<LibraryFolder::Identity> m_opened;
    bool m_holdsLock = true;
    QFileSystemWatcher* m_watcher = nullptr;
};

} // namespace quillora
