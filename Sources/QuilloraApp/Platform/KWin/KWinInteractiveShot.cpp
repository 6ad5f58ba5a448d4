/*
 * Runs a window pick in up to two steps: KWin takes the picture, then a second request turns the
 * window's id into a name. The picture is held back until the name is in, so lastWindow() is ready
 * when `done` runs.
 */
#include "Platform/KWin/KWinInteractiveShot.h"

#include <memory>

namespace quillora {

void KWinInteractiveShot::pick(Handler done, int timeoutMs)
{
    // Cleared first, so a cancelled or failed pick does not leave the previous window's name
    // behind.
    m_lastWindow.reset();
    m_kwin.pickWindow(
        [this, done = std::move(done)](Expected<QImage> shot) mutable {
            if (!shot && shot.error().is(ErrorCode::kwinCancelled)) {
                done(std::nullopt);
                return;
            }
            const QString id = m_kwin.pickedWindowId();
            if (!shot || id.isEmpty()) {
                done(std::move(shot));
                return;
            }
            // KWin's answer names the window by id; its application and title come from KWin too.
            auto picture = std::make_shared<Expected<QImage>>(std::move(shot));
            m_kwin.windowName(id, [this, picture, done = std::move(done)](QString app, QString title) {
                // An empty application name leaves lastWindow() empty, but the picture is
                // delivered all the same.
                if (!app.isEmpty())
                    m_lastWindow = WindowName{std::move(app), std::move(title)};
                done(std::move(*picture));
            });
        },
        timeoutMs);
}

} // namespace quillora
