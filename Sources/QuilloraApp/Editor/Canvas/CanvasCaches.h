#pragma once

#include "Rendering/AnnotationRenderer.h"

#include "Editor/Canvas/RedactCacheKey.h"
#include "Models/AnnotationItem.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QUuid>

#include <functional>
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

    // The capture reduced to exactly the device pixels it is drawn into, made once per size, so
    // that a large capture shown small is a plain copy on every paint; none when the capture is
    // not larger than that.
    const QImage* displayImage(const QImage& baseImage, QSize devicePixels);

    // What one item looks like in one place at one device scale: an item's drawing is kept as a
    // bitmap and copied while none of this changes, so a paint redraws only what changed.
    struct SpriteKey {
        AnnotationItem item;
        std::optional<QString> label;
        NumberingOptions options;
        bool selected = false;
        bool hovered = false;
        // Anything else the drawing depends on (the redactions a lens samples).
        size_t context = 0;
        double scale = 1;
        // The fractional device offset of image space, in 1/256 pixels.
        int fractionX = 0;
        int fractionY = 0;
        friend bool operator==(const SpriteKey&, const SpriteKey&) = default;
    };

    // Draws `draw` (image space) through the kept bitmap of the item, rendering it on a miss.
    // `reach` (image space) must hold everything `draw` paints. Very large bitmaps are not kept.
    // The bitmap is laid on with `mode`: a drawing that blends with what lies beneath (a
    // highlighter multiplies) renders alone into its bitmap and blends when laid on.
    void drawSprite(QPainter& painter, SpriteKey key, const Rect& reach, const std::function<void(QPainter&)>& draw,
                    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);
    int spriteCount() const { return int(m_sprites.size()); }

    // The sheet's soft shadow for a sheet of that size (device pixel ratio dpr), with its offset
    // from the sheet's top-left corner in logical pixels.
    const QImage& sheetShadow(QSizeF sheet, double dpr, QPointF* offset);

private:
    struct Sprite {
        SpriteKey key;
        QImage image;
        QPoint origin;
    };
    QHash<QUuid, Sprite> m_sprites;
    QHash<RedactCacheKey, AnnotationRenderer::RedactionCover> m_redactPatches;
    QHash<QUuid, QImage> m_overlays;
    qint64 m_displayKey = 0;
    QSize m_displaySize;
    QImage m_display;
    QSizeF m_shadowSheet;
    double m_shadowDpr = 0;
    QImage m_shadow;
};

} // namespace quillora
