#pragma once

#include <QString>

#include <array>

// The interface scale: one user-chosen factor for the text, icons, spacing and frames of the
// views, from 0.85 to 1.5 in eight steps. Pure functions; any thread.
namespace quillora::QuilUIScale {

// Ascending; there is no 0.95, so the two lowest steps are 0.05 apart and the others 0.1.
inline constexpr std::array<double, 8> steps = {0.85, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5};
inline constexpr double defaultScale = 1.0;
inline constexpr double minScale = 0.85;
inline constexpr double maxScale = 1.5;
// A scale this close to a step (give or take rounding) counts as on it, not past it.
inline constexpr double stepTolerance = 0.015;

// Into [0.85, 1.5]; a value that is not finite gives 1.0.
double clamp(double scale);
// The first step above the (clamped) scale by more than 0.015, else 1.5.
double nextStep(double scale);
// The first step below the (clamped) scale by more than 0.015, else 0.85.
double previousStep(double scale);

// A font size at a scale, snapped to half pixels.
double snappedFontSize(double baseSize, double scale);
// A length at a scale, its factor held to [minFactor, maxFactor] (maxFactor wins when they
// cross), rounded to whole pixels.
double scaledDimension(double base, double scale, double minFactor, double maxFactor);

// "85%", "100%", "150%".
QString percentageLabel(double scale);

} // namespace quillora::QuilUIScale
