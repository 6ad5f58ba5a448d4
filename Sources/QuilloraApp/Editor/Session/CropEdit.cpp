#include "Editor/Session/CropEdit.h"

#include <cmath>

namespace quillora {

namespace {

// A stored crop is taken over only when at least this wide and high, before and after clipping.
constexpr double minimumInheritedCrop = 8;
// An edited crop differing from the current one by no more than this is left unchanged.
constexpr double cropChangeTolerance = 1;
// The smallest crop written to the document.
constexpr double minimumCrop = 12;
constexpr double fullCanvasTolerance = 1.5;

bool isAtLeast(const Rect& rect, double side)
{
    return rect.width() >= side && rect.height() >= side;
}

} // namespace

CropEdit::CropEdit(QObject* parent) : QObject(parent) {}

void CropEdit::setRect(const std::optional<Rect>& rect)
{
    if (m_rect == rect)
        return;
    m_rect = rect;
    emit changed();
}

void CropEdit::begin(const std::optional<Rect>& documentCrop, const Rect& canvas)
{
    if (documentCrop) {
        const Rect stored = documentCrop->standardized();
        const Rect clipped = stored.intersected(canvas);
        if (isAtLeast(stored, minimumInheritedCrop) && isAtLeast(clipped, minimumInheritedCrop)) {
            setRect(clipped);
            return;
        }
    }
    setRect(canvas);
}

bool CropEdit::isTooSmall() const
{
    return !m_rect || !isAtLeast(m_rect->standardized(), minimumCrop);
}

std::optional<Rect> CropEdit::clippedTo(const Rect& canvas) const
{
    if (!m_rect)
        return std::nullopt;
    const Rect clipped = m_rect->standardized().intersected(canvas);
    return isAtLeast(clipped, minimumCrop) ? std::optional<Rect>(clipped) : std::nullopt;
}

std::optional<std::optional<Rect>> CropEdit::toCommit(const std::optional<Rect>& documentCrop, const Rect& canvas) const
{
    if (!m_rect)
        return std::nullopt;
    const Rect pending = m_rect->standardized();
    const Rect current = documentCrop ? documentCrop->standardized() : canvas;
    const bool changed = std::abs(pending.minX() - current.minX()) > cropChangeTolerance
                         || std::abs(pending.minY() - current.minY()) > cropChangeTolerance
                         || std::abs(pending.width() - current.width()) > cropChangeTolerance
                         || std::abs(pending.height() - current.height()) > cropChangeTolerance;
    if (!changed || isTooSmall())
        return std::nullopt;
    // A crop that clips to a sliver (the canvas shrank meanwhile) would leave almost nothing to
    // export: keep the crop the document has.
    const std::optional<Rect> clipped = clippedTo(canvas);
    if (!clipped)
        return std::nullopt;
    return std::optional<std::optional<Rect>>(coversWhole(*clipped, canvas) ? std::nullopt : clipped);
}

bool CropEdit::coversWhole(const Rect& crop, const Rect& canvas)
{
    return std::abs(crop.minX() - canvas.minX()) < fullCanvasTolerance
           && std::abs(crop.minY() - canvas.minY()) < fullCanvasTolerance
           && std::abs(crop.maxX() - canvas.maxX()) < fullCanvasTolerance
           && std::abs(crop.maxY() - canvas.maxY()) < fullCanvasTolerance;
}

} // namespace quillora
