#pragma once

#include <QImage>

// Generated inputs the benchmarks share, the same on every run.
namespace quillora::SyntheticImages {

// Flat panels, hairlines, a few coloured controls and lines of anti-aliased text: what a desktop
// capture looks like to a compressor.
QImage screenshot(int width, int height);

// screenshot(5120, 2880), made once.
const QImage& screenshot5K();

} // namespace quillora::SyntheticImages
