#pragma once

#include <QImage>
#include <QRect>

#include <optional>

namespace quillora {

// Where a compositor that places windows itself put the heads-up panel over the region: told from
// a frame streamed before the panel showed and one after, as the rows in which many pixels
// changed. A blinking caret changes a pixel or two a row and is no panel.
namespace LandedPanelRows {

// The part of the region's frames to stitch: the largest band above, below, left or right of the
// panel. None while the frames show no panel, or when so many rows changed that the page moved
// rather than a panel of at most maxPanelRows appearing.
std::optional<QRect> keptPart(const QImage& before, const QImage& after, int maxPanelRows);

} // namespace LandedPanelRows
} // namespace quillora
