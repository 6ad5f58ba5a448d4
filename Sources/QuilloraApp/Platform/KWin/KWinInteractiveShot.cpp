#include "Platform/KWin/KWinInteractiveShot.h"

namespace quillora {

void KWinInteractiveShot::pick(Handler done, int timeoutMs)
{
    m_kwin.pickWindow(
        [done = std::move(done)](Expected<QImage> shot) {
            if (!shot && shot.error().is(ErrorCode::kwinCancelled))
                done(std::nullopt);
            else
                done(std::move(shot));
        },
        timeoutMs);
}

} // namespace quillora
