#pragma once

#include <QEasingCurve>

class QObject;
class QVariantAnimation;

// How long the views' transitions run, on which curve and from where, in one place.
namespace quillora::Motion {

// Milliseconds.
inline constexpr int toast = 200; // the editor toast coming in or taking a new text
inline constexpr int previewBarToggle = 180; // the comments-card preview switched by the sidebar's eye
inline constexpr int previewBarClose = 160; // the preview closed by its own button
inline constexpr int commentRowHighlight = 140; // a comment row's fill, border and controls
inline constexpr int copyTextButton = 160; // the footer's copy-text button coming and going
inline constexpr int sidebarFocusScroll = 200; // the sidebar scrolling to a focused row
inline constexpr int onboardingBadge = 200; // the onboarding step badges
inline constexpr int onboardingStep = 180; // the onboarding step content

// The scale the footer's copy-text button comes in from and leaves to, about its centre.
inline constexpr double copyTextButtonScale = 0.92;

// Ease in and out, and the ease out of the sidebar's scroll.
QEasingCurve easeInOut();
QEasingCurve easeOut();

// A value animation from 0 to 1 owned by the context, with the duration and curve given.
QVariantAnimation* progress(QObject* context, int duration, const QEasingCurve& curve);

} // namespace quillora::Motion
