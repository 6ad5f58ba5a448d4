#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quillora {

// Where the settings window goes when it opens beside onboarding: 44 right of and 28 below
// onboarding's top-left corner, on onboarding's screen, at least 12 inside every edge of that
// screen's visible frame (the top edge winning when the window is taller than the frame).
// Qt's top-left screen coordinates.
QPoint settingsWindowTopLeft(const QRect& onboardingFrame, const QRect& visibleFrame, const QSize& settingsSize);

} // namespace quillora
