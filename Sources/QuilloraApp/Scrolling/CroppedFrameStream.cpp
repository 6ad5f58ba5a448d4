#include "Scrolling/CroppedFrameStream.h"

namespace quillora {

std::optional<QImage> CroppedFrameStream::takeFrame()
{
    std::optional<QImage> frame = m_inner.takeFrame();
    if (frame && m_part)
        return frame->copy(m_part->intersected(frame->rect()));
    return frame;
}

} // namespace quillora
