#pragma once

#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>

namespace quillora {

// The flat library folder: "index.json" plus, per capture, "<ID>.png" (the image), "<ID>.json"
// (the annotation document) and "<ID>_thumb.png" (the thumbnail), ID being the upper-case UUID.
class LibraryFolder {
public:
    explicit LibraryFolder(QString path);

    const QString& path() const { return m_path; }
    QString indexPath() const;
    QString imagePath(const QUuid& id) const;
    QString statePath(const QUuid& id) const;
    QString thumbnailPath(const QUuid& id) const;

    // Makes the folder with any missing parents; true when it exists afterwards.
    bool create() const;
    // The captures whose image file is present, from one listing of the folder (no status call
    // per file, which would cost seconds for a large library).
    QSet<QUuid> idsWithImage() const;
    // Removes the image, document and thumbnail files, each on its own; missing ones are skipped.
    void removeCaptureFiles(const QUuid& id) const;
    // The sizes of the folder's files added up: hidden entries, subfolders and links left out;
    // 0 when the folder cannot be listed.
    std::uint64_t totalFileBytes() const;

    // The 36-character upper-case id text that names a capture's files.
    static QString idText(const QUuid& id);

private:
    QString filePath(const QUuid& id, const char* suffix) const;

    QString m_path;
};

} // namespace quillora
