/*
 * Cuts the inner stream's frames to a part that can be narrowed repeatedly.
 */
#include "Scrolling/CroppedFrameStream.h"

namespace quillora {

void CroppedFrameStream::narrowPart(const QRect& part)
{
    // A part starting at row 10, narrowed by one starting at row 5, then starts at row 15.
    m_part = m_part ? part.translated(m_part->topLeft()).intersected(*m_part) : part;
}

std::optional<QImage> CroppedFrameStream::takeFrame()
{
    std::optional<QImage> frame = m_inner.takeFrame();
    if (frame && m_part)
        return frame->copy(m_part->intersected(frame->rect()));
    return frame;
}

} // namespace quillora
