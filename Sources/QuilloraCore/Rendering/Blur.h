#pragma once

#include <QImage>

#include <array>

namespace quillora {

// A Gaussian blur approximated by three successive box blurs (within a few per cent of the true
// kernel), run on premultiplied bytes with integer sliding sums over rows and column strips.
namespace Blur {

// What lies beyond the image's edges: its edge pixels repeated (redaction patches, so the border
// is not darkened), or transparency (shadow masks, which fade out).
enum class Edge { clamp, transparent };

// Radii of the three boxes whose succession approximates a Gaussian of standard deviation sigma.
std::array<int, 3> boxRadii(double sigma);

// How far, in pixels, a pixel's value spreads: the sum of the three radii.
int reach(double sigma);

// Blurs an ARGB32_Premultiplied or Alpha8 image in place with standard deviation sigma (pixels);
// other formats and a sigma below 0.5 leave it unchanged. Sigma is capped at 1000 pixels.
void gaussian(QImage& image, double sigma, Edge edge);

} // namespace Blur
} // namespace quillora
