#pragma once

#include "Editor/Canvas/CanvasCaches.h"
#include "Editor/Canvas/CanvasScene.h"
#include "Models/CanvasExpansion.h"

#include <QPainter>
#include <QString>

// Paints the editor canvas: the background, the capture on its sheet with the margins, every
// annotation in its pass through the same renderer calls as the export, the crop overlay and
// the handles and badges. The painter is in view space (widget pixels, top-left origin).
namespace quillora::CanvasPainter {

void paint(QPainter& painter, const CanvasScene& scene, CanvasCaches& caches);

// "1440 × 900 px" with the margins that exist, as in "1440 × 980 px  (↑40 →20)".
QString badgeText(const Rect& imageRect, double scaleFactor, const CanvasExpansion& expansion);

// The empty canvas's message with the shortcut hint that the two shortcut labels allow.
QString emptyStateMessage(const QString& areaShortcut, const QString& quickShortcut);

// Where the size badge goes for its size, above the anchor, inside a view of that width.
QRectF badgeRect(QSizeF badgeSize, const Rect& anchor, double viewWidth);

} // namespace quillora::CanvasPainter
