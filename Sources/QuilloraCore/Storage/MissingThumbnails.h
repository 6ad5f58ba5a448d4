#pragma once

#include "Storage/CaptureItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>

namespace quillora {

class CaptureLibraryStore;

// Makes the thumbnails the library lacks ("<ID>_thumb.png": a capture whose thumbnail was never
// written, or an image dropped into the folder), so that nothing painting a capture ever decodes
// its whole image. Each is made at most once per state of its capture, one at a time in the
// program, on a worker thread: the image is checked against its bytes and waits for room in the
// decode budget before it is decoded. The file is written on the main thread, and only while the
// capture is still listed unchanged and still has no thumbnail. Main thread.
class MissingThumbnails final : public QObject {
    Q_OBJECT

public:
    explicit MissingThumbnails(CaptureLibraryStore& library, QObject* parent = nullptr);
    ~MissingThumbnails() override;

    // Asks for the capture's thumbnail; nothing when it was asked for already in this state.
    void request(const CaptureItem& item);
    // Whether a thumbnail is being made or waits to be.
    bool busy() const { return m_outstanding > 0; }
    // How many thumbnails were tried, made or not.
    int attemptCount() const { return m_attempts; }

    // The thumbnail PNG of the capture files at the paths; none when the image is missing,
    // beyond the caps, larger than its bytes can hold, or does not decode. Any thread but the
    // main one (it waits for the decode budget).
    static std::optional<QByteArray> make(const QString& imagePath, const QString& statePath, double scaleFactor);

signals:
    // The thumbnail file of the capture was written.
    void made(const QUuid& id);

private:
    void finish(const CaptureItem& item, const std::optional<QByteArray>& png);

    CaptureLibraryStore& m_library;
    // Read by the jobs of this one on the worker, which outlive it.
    std::shared_ptr<std::atomic<bool>> m_alive;
    QHash<QUuid, QDateTime> m_asked;
    int m_outstanding = 0;
    int m_attempts = 0;
};

} // namespace quillora
