#pragma once

#include <QRect>

#include <optional>

class QWidget;

namespace quillora::WindowGeometry {

// A window's frame in global coordinates; none before it exists.
std::optional<QRect> frameOf(const QWidget* window);
// The available area of the window's screen (else the primary screen's); none without either.
std::optional<QRect> availableAreaOf(const QWidget* window);

} // namespace quillora::WindowGeometry
