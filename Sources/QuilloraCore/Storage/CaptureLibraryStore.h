#pragma once

#include "Export/CopyMode.h"
#include "Models/AnnotationDocumentState.h"
#include "Rendering/FooterTheme.h"
#include "Storage/CaptureDigest.h"
#include "Storage/CaptureItem.h"
#include "Storage/LibraryFolder.h"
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
// lists it and removed (the image last) after the index no longer does, so files with an image
// that no entry names are leftovers and are removed; a document save marks its capture until the
// index holds it, and a marked entry is refreshed from its document.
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

    // Error domain and code of a capture image that cannot be encoded as PNG.

    // Uses the folder (the default one when none is given), creates it and reads the index once.
    explicit CaptureLibraryStore(const std::optional<QString>& directory = std::nullopt, Clock clock = {},
                                 IdSource newId = {}, QObject* parent = nullptr);

    // "$XDG_DATA_HOME/Quillora/Library".
    static QString defaultDirectory();

    const QList<CaptureItem>& items() const { return m_items; }
    const QString& baseDirectory() const { return m_folder.path(); }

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
    // 1 day removes nothing. The index is rewritten only when something went; when that fails,
    // nothing is removed.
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

private:
    QDateTime now() const;
    qsizetype indexOf(const QUuid& id) const;
    void setItems(QList<CaptureItem> items);

    void loadIndex();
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
};

} // namespace quillora
