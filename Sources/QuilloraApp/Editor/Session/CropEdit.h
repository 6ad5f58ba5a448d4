#pragma once

#include "Support/Rect.h"

#include <QObject>

#include <optional>

namespace quillora {

// The crop being edited while the crop tool is active, in image points (top-left origin), and
// the rules that start it from the document's crop and judge what leaving it writes. Setting
// compares first: an equal assignment notifies nobody.
class CropEdit final : public QObject {
    Q_OBJECT

public:
    explicit CropEdit(QObject* parent = nullptr);

    const std::optional<Rect>& rect() const { return m_rect; }
    void setRect(const std::optional<Rect>& rect);

    // From the document's crop, clipped to the canvas, where enough of it lies on the canvas;
    // else the whole canvas.
    void begin(const std::optional<Rect>& documentCrop, const Rect& canvas);
    // None being edited, or one under 12 x 12 points.
    bool isTooSmall() const;
    // The edited crop clipped to the canvas; none when that leaves under 12 x 12 points.
    std::optional<Rect> clippedTo(const Rect& canvas) const;
    // The crop that leaving the crop tool writes into the document (none inside: no crop), or
    // none when the edited crop is missing, unchanged or too small and is simply dropped.
    std::optional<std::optional<Rect>> toCommit(const std::optional<Rect>& documentCrop, const Rect& canvas) const;
    // Edges this close to the canvas's make a crop of the whole canvas, stored as no crop.
    static bool coversWhole(const Rect& crop, const Rect& canvas);

signals:
    void changed();

private:
    std::optional<Rect> m_rect;
};

} // namespace quillora
