#pragma once

#include <QImage>

#include <mutex>
#include <optional>

namespace quillora {

// The newest frame of a stream, handed from the grabbing thread to the main thread: a new frame
// replaces one not yet taken, taking empties the slot. Every start of a stream opens a new
// generation; frames of an earlier one (grabbed while a stop was under way) are dropped, so a
// stream that was stopped or restarted never delivers a stale frame.
class NewestFrameSlot {
public:
    using Generation = quint64;

    // Empties the slot and makes later offers of earlier generations stale.
    Generation beginGeneration();
    Generation generation() const;

    // Keeps the frame when its generation is current; false when it was dropped as stale.
    bool offer(QImage frame, Generation generation);
    std::optional<QImage> take();

private:
    mutable std::mutex m_lock;
    std::optional<QImage> m_frame;
    Generation m_generation = 0;
};

} // namespace quillora
