#pragma once

#include "Models/AnnotationItem.h"
#include "Models/CanonicalText.h"
#include "Models/ColorRGBA.h"
#include "Support/Point.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace quillora {

// The numbered view of one pin, computed on request; changing it changes nothing in the document.
struct NumberedPinEntry {
    QUuid id;
    // Zero-based place among the document's pins.
    std::int64_t sequenceIndex = 0;
    QString label;
    // Untrimmed.
    QString comment;
    Point position;
    std::optional<Point> anchorPoint;
    ColorRGBA color;
    AnnotationItem item;

    friend bool operator==(const NumberedPinEntry& a, const NumberedPinEntry& b)
    {
        return a.id == b.id && a.sequenceIndex == b.sequenceIndex && a.label == b.label
               && CanonicalText::equal(a.comment, b.comment) && a.position == b.position
               && a.anchorPoint == b.anchorPoint && a.color == b.color && a.item == b.item;
    }
};

} // namespace quillora
