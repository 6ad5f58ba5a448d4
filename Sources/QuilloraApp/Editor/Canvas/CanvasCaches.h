#pragma once

#include "Rendering/AnnotationRenderer.h"

#include "Editor/Canvas/RedactCacheKey.h"
#include "Models/AnnotationItem.h"

#include <QHash>
#include <QImage>
#include <QUuid>

#include <optional>

namespace quillora {

// What the canvas keeps between paints of one capture: rendered redaction patches, decoded
// pasted images, the capture reduced for small zooms and the sheet's shadow. Emptied when
// another capture opens.
class CanvasCaches {
public:
    // The patch cache is emptied before an insertion once it holds more than this many.
    static constexpr int maxRedactPatches = 40;

    void clear();

    // The cover of a blur or pixelate redaction item, its patch cached and rendered on a miss; a
    // cover whose patch cannot be made is opaque and not kept, so the next paint tries again.
    AnnotationRenderer::RedactionCover redactCover(const AnnotationItem& item, const QImage& baseImage,
                                                   double scaleFactor);
    int redactPatchCount() const { return int(m_redactPatches.size()); }

    // The first image of an overlay's data, decoded once per annotation; failures are not kept.
    std::optional<QImage> overlayImage(const AnnotationItem& item);

    // The capture at a size no more than twice the device pixels it is drawn into, so that large
    // captures shown small draw quickly; the capture itself when it is not much larger.
    const QImage& displayImage(const QImage& baseImage, double devicePixelsWide);

    // The sheet's soft shadow for a sheet of that size (device pixel ratio dpr), with its offset
    // from the sheet's top-left corner in logical pixels.
    const QImage& sheetShadow(QSizeF sheet, double dpr, QPointF* offset);

private:
    QHash<RedactCacheKey, AnnotationRenderer::RedactionCover> m_redactPatches;
    QHash<QUuid, QImage> m_overlays;
    qint64 m_displayKey = 0;
    QImage m_display;
    QSizeF m_shadowSheet;
    double m_shadowDpr = 0;
    QImage m_shadow;
};

} // namespace quillora
