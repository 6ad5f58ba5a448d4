/*
 * Works out where focus goes and where a pin lands, purely from the list passed in; nothing here
 * changes the list or keeps state. Ids are found by linear search, and an unlisted id yields an
 * empty result or pinGone. The destinations are insertion positions that still count the moved
 * pin.
 */
#include "Editor/Sidebar/SidebarRules.h"

#include "Storage/UuidText.h"

namespace quillora::SidebarRules {

namespace {

qsizetype indexOf(const QList<NumberedPinEntry>& pins, const QUuid& id)
{
    for (qsizetype i = 0; i < pins.size(); ++i)
        if (pins[i].id == id)
            return i;
    return -1;
}

bool waitsForComment(const NumberedPinEntry& pin)
{
    return pin.comment.trimmed().isEmpty();
}

} // namespace

EnterFocusMove advanceAfterEnter(const QList<NumberedPinEntry>& pins, const QUuid& from)
{
    const qsizetype i = indexOf(pins, from);
    if (i < 0)
        return {EnterFocusMove::Outcome::pinGone, std::nullopt};
    // Searches forward first, then wraps: from pin 2 with empty comments at 0 and 3, pin 3 wins.
    for (qsizetype j = i + 1; j < pins.size(); ++j)
        if (waitsForComment(pins[j]))
            return {EnterFocusMove::Outcome::focusTarget, pins[j].id};
    for (qsizetype j = 0; j < i; ++j)
        if (waitsForComment(pins[j]))
            return {EnterFocusMove::Outcome::focusTarget, pins[j].id};
    return {EnterFocusMove::Outcome::clearFocus, std::nullopt};
}

std::optional<QUuid> cycleFocus(const QList<NumberedPinEntry>& pins, const QUuid& from, bool reverse)
{
    const qsizetype n = pins.size();
    if (n < 2)
        return std::nullopt;
    const qsizetype i = indexOf(pins, from);
    if (i < 0)
        return std::nullopt;
    // Adding n first keeps the remainder from going negative: with n = 3 and i = 0, reverse gives
    // 2 % 3 = 2.
    return pins[reverse ? (i + n - 1) % n : (i + 1) % n].id;
}

std::optional<std::int64_t> moveUpDestination(std::int64_t index)
{
    if (index < 1)
        return std::nullopt;
    return index - 1;
}

std::optional<std::int64_t> moveDownDestination(std::int64_t index, std::int64_t count)
{
    if (index + 1 >= count)
        return std::nullopt;
    // The pin still occupies its own slot, so moving index 1 down means inserting before index 3,
    // which leaves it at 2.
    return index + 2;
}

std::int64_t dropDestination(std::int64_t dragged, std::int64_t target)
{
    // Dragging 0 onto 2 gives 3, and removing the pin from slot 0 then leaves it at 2; dragging 2
    // onto 0 gives 0 unchanged.
    return dragged < target ? target + 1 : target;
}

std::optional<std::int64_t> dropSource(const QList<NumberedPinEntry>& pins, const QString& payload, const QUuid& target)
{
    const std::optional<QUuid> id = UuidText::parse(QStringView(payload));
    if (!id || *id == target)
        return std::nullopt;
    const qsizetype i = indexOf(pins, *id);
    if (i < 0)
        return std::nullopt;
    return pins[i].sequenceIndex;
}

} // namespace quillora::SidebarRules
