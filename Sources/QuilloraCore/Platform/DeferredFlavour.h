#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace quillora {

// One clipboard flavour made only once, whoever asks: its bytes are made on the first request
// (or ahead of it, off the main thread, once start() was called) and every later request gets
// the same shared bytes. Copies share the one flavour; the bytes go with the last copy, and the
// maker's inputs as soon as the bytes are made. A program may ask hundreds of times, and each
// answer is held until it is read: shared, they cost the memory of one.
class DeferredFlavour {
public:
    // Makes the bytes, on any thread; empty when it cannot.
    using Producer = std::function<QByteArray()>;

    DeferredFlavour(QString mimeType, Producer produce);

    const QString& mimeType() const { return m_mimeType; }

    // Begins making the bytes off the main thread, unless they are made or under way. One flavour
    // is made at a time, and a flavour whose last copy is gone before its turn is never made, so
    // that quick copies in a row do not pile up encodings of items already replaced.
    void start() const;

    // The bytes: made now on the first call, waited for when start() began them, shared after.
    QByteArray bytes() const;

private:
    struct State;
    static void runQueued();

    QString m_mimeType;
    std::shared_ptr<State> m_state;
};

} // namespace quillora
