#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <vector>

namespace quillora::OutputSplit {

// One screen as Qt reports it: logical geometry and device pixel ratio.
struct Screen {
    QRect logicalGeometry;
    double scale = 1;
};

// Where a screen lies in one picture of the whole desktop, and the size of its own device pixels.
struct Piece {
    QRect source;
    QSize target;
    friend bool operator==(const Piece&, const Piece&) = default;
};

// The portal hands one picture of every output at the highest scale, spanning the bounding box
// of the screens' logical geometries. Each screen's piece of it, in screen order; an empty source
// where the picture does not reach.
std::vector<Piece> pieces(const std::vector<Screen>& screens, QSize imageSize);

// The pieces cut and brought to each screen's own scale.
std::vector<QImage> split(const QImage& image, const std::vector<Screen>& screens);

} // namespace quillora::OutputSplit
