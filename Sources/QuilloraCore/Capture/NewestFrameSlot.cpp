/*
 * One mutex covers both the frame and the generation counter, so no restart can slip between an
 * offer's check and its store.
 */
#include "Capture/NewestFrameSlot.h"

namespace quillora {

NewestFrameSlot::Generation NewestFrameSlot::beginGeneration()
{
    const std::lock_guard guard(m_lock);
    m_frame.reset();
    return ++m_generation;
}

NewestFrameSlot::Generation NewestFrameSlot::generation() const
{
    const std::lock_guard guard(m_lock);
    return m_generation;
}

bool NewestFrameSlot::offer(QImage frame, Generation generation)
{
    const std::lock_guard guard(m_lock);
    if (generation != m_generation)
        return false;
    m_frame = std::move(frame);
    return true;
}

std::optional<QImage> NewestFrameSlot::take()
{
    const std::lock_guard guard(m_lock);
    std::optional<QImage> frame = std::move(m_frame);
    // A moved-from optional still holds a value; without the reset the next take would return an
    // emptied image, not none.
    m_frame.reset();
    return frame;
}

} // namespace quillora
