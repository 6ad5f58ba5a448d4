// The numbered-pin members of AnnotationDocument: listing, labels, comments and reordering.
#include "Models/AnnotationDocument.h"

#include "Models/CanonicalText.h"

#include <algorithm>

namespace quillora {

// Walks the whole annotation list but advances k only for pins, so numbering follows list order
// and ignores other kinds. With arrow, pin, rectangle, pin the two pins get k = 0 and k = 1.
QList<NumberedPinEntry> AnnotationDocument::numberedPins() const
{
    QList<NumberedPinEntry> entries;
    std::int64_t k = 0;
    for (const AnnotationItem& item : m_state.annotations) {
        const auto* pin = item.kind.as<AnnotationKind::NumberedPin>();
        if (!pin)
            continue;
        entries.append(NumberedPinEntry{item.id, k, m_state.numberingOptions.label(k), pin->comment, pin->position,
                                        pin->anchorPoint, item.style.color, item});
        ++k;
    }
    return entries;
}

// A comment of nothing but whitespace counts as empty here, because it is trimmed before the test.
bool AnnotationDocument::hasNonEmptyComments() const
{
    return std::any_of(m_state.annotations.cbegin(), m_state.annotations.cend(), [](const AnnotationItem& item) {
        const auto* pin = item.kind.as<AnnotationKind::NumberedPin>();
        return pin && !pin->comment.trimmed().isEmpty();
    });
}

bool AnnotationDocument::effectiveHasComments() const
{
    return m_state.numberingOptions.includeComments && hasNonEmptyComments();
}

// Has to count pins the same way as numberedPins(), or the two would label one pin differently. An
// unknown id, or the id of an item that is not a pin, gives nullopt.
std::optional<QString> AnnotationDocument::label(const QUuid& pinID) const
{
    std::int64_t k = 0;
    for (const AnnotationItem& item : m_state.annotations) {
        if (!item.isNumberedPin())
            continue;
        if (item.id == pinID)
            return m_state.numberingOptions.label(k);
        ++k;
    }
    return std::nullopt;
}

void AnnotationDocument::updatePinComment(const QUuid& id, const QString& comment)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    const auto* pin = m_state.annotations.at(index).kind.as<AnnotationKind::NumberedPin>();
    // Leaves before the snapshot, so an unchanged comment adds no undo step.
    if (!pin || CanonicalText::equal(pin->comment, comment))
        return;
    // Typing into an empty comment or clearing one is a step; editing a non-empty one is not.
    if (pin->comment.isEmpty() || comment.isEmpty())
        pushUndoSnapshot(m_state);
    modifyState([&](AnnotationDocumentState& s) {
        s.annotations[index].kind.as<AnnotationKind::NumberedPin>()->comment = comment;
    });
}

// Here from is a pin's rank among the pins, while to is a gap between pins, 0 to n, counted before
// the pin is taken out.
void AnnotationDocument::reorderPins(std::int64_t from, std::int64_t to)
{
    QList<qsizetype> pinSlots;
    for (qsizetype i = 0; i < m_state.annotations.size(); ++i)
        if (m_state.annotations.at(i).isNumberedPin())
            pinSlots.append(i);
    const std::int64_t n = pinSlots.size();
    if (from < 0 || from >= n)
        return;
    to = std::clamp<std::int64_t>(to, 0, n);
    // The gaps just before and just after the pin both leave it where it is.
    if (to == from || to == from + 1)
        return;
    pushUndoSnapshot(m_state);

    QList<AnnotationItem> pins;
    pins.reserve(n);
    for (qsizetype slot : pinSlots)
        pins.append(m_state.annotations.at(slot));
    const AnnotationItem moved = pins.takeAt(qsizetype(from));
    // Taking the pin out shifts later gaps down by one. For A B C D with from 0 and to 3, B C D
    // remains and A goes in at 2, giving B C A D.
    const qsizetype insertAt = std::min<qsizetype>(qsizetype(from < to ? to - 1 : to), pins.size());
    pins.insert(insertAt, moved);
    // Pins are written back only into slots that held pins, so the other items keep their place in
    // the drawing order.
    modifyState([&](AnnotationDocumentState& s) {
        for (qsizetype k = 0; k < pinSlots.size(); ++k)
            s.annotations[pinSlots.at(k)] = pins.at(k);
    });
}

} // namespace quillora
