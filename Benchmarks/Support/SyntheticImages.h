#pragma once

#include <QImage>

// Generated inputs the benchmarks share, the same on every run.
namespace quillora::SyntheticImages {

// Flat panels, hairlines, a few coloured controls and lines of anti-aliased text: what a desktop
// capture looks like to a compressor.
QImage screenshot(int width, int height);

// screenshot(5120, 2880), made once.
const QImage& screenshot5K();

// A terminal full of small monospaced output, light on dark, a few lines coloured: dense text at
// the screen's own scale, the hardest common case for a PNG writer.
QImage terminal(int width, int height);

// A web page: a bar of tabs, a column of paragraphs in small plain text on white with headings and
// links, a picture inside it.
QImage browserPage(int width, int height);

// Smooth gradients with sensor-like noise.
QImage photo(int width, int height);

} // namespace quillora::SyntheticImages
