/*
 * Offsets the window from onboarding's corner, then clamps each axis separately.
 */
#include "Shell/SettingsWindowPlacement.h"

#include <algorithm>

namespace quillora {

QPoint settingsWindowTopLeft(const QRect& onboardingFrame, const QRect& visibleFrame, const QSize& settingsSize)
{
    constexpr int inset = 12;
    const int right = visibleFrame.x() + visibleFrame.width();
    const int bottom = visibleFrame.y() + visibleFrame.height();
    // In a frame from 0 to 1000, with onboarding at 500 and settings 600 wide, min(544, 388) gives
    // 388.
    const int x =
        std::max(std::min(onboardingFrame.x() + 44, right - settingsSize.width() - inset), visibleFrame.x() + inset);
    const int y =
        std::max(std::min(onboardingFrame.y() + 28, bottom - settingsSize.height() - inset), visibleFrame.y() + inset);
    return {x, y};
}

} // namespace quillora
