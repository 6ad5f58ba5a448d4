#pragma once

#include "Storage/ImportedImage.h"
#include "Support/Expected.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <thread>

namespace quillora {

// Decodes image files one after another on a thread of its own and hands each result back on
// the thread that made the queue, in the order the paths were added, one per turn of its event
// loop: a list of thousands of files neither stops that thread nor costs more memory than a
// short one, since only a couple of decoded images wait at any time.
class ImportQueue final : public QObject {
    Q_OBJECT

public:
    using Decoder = std::function<Expected<ImportedImage>(const QString& path)>;
    using ResultHandler = std::function<void(const QString& path, Expected<ImportedImage> image)>;

    // The decoder runs on the queue's thread; the handlers on the owner's.
    ImportQueue(Decoder decoder, ResultHandler onResult, std::function<void()> onDrained, QObject* parent = nullptr);
    // Stops after the file being decoded; nothing more is delivered.
    ~ImportQueue() override;

    void add(const QStringList& paths);
    // Paths added and not yet delivered.
    qsizetype outstanding() const { return m_outstanding; }

private:
    struct Shared;

    void deliver(const QString& path, Expected<ImportedImage> image);

    Decoder m_decoder;
    ResultHandler m_onResult;
    std::function<void()> m_onDrained;
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
    qsizetype m_outstanding = 0;
};

} // namespace quillora
