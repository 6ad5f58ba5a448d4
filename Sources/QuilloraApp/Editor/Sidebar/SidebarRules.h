#pragma once

#include "Models/NumberedPinEntry.h"

#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace quillora {

// Where Return in a pin's comment sends the focus.
struct EnterFocusMove {
    enum class Outcome {
        // The pin is no longer listed: only the field's focus is dropped.
        pinGone,
        // Focus the next pin still waiting for a comment.
        focusTarget,
        // Every other pin has a comment: drop the field's and the document's focus.
        clearFocus,
    };
    Outcome outcome = Outcome::pinGone;
    std::optional<QUuid> target;
    friend bool operator==(const EnterFocusMove&, const EnterFocusMove&) = default;
};

namespace SidebarRules {

// The first pin after `from` whose trimmed comment is empty, else the first such before it;
// `from` itself is never a candidate.
EnterFocusMove advanceAfterEnter(const QList<NumberedPinEntry>& pins, const QUuid& from);
// The next pin (previous with reverse), wrapping; none with fewer than two pins or an unknown id.
std::optional<QUuid> cycleFocus(const QList<NumberedPinEntry>& pins, const QUuid& from, bool reverse);
// Insertion positions (counted before the move) for the row buttons; none at the list's ends.
std::optional<std::int64_t> moveUpDestination(std::int64_t index);
std::optional<std::int64_t> moveDownDestination(std::int64_t index, std::int64_t count);
// Dropping the pin at `dragged` on the pin at `target`: it takes the target's place.
std::int64_t dropDestination(std::int64_t dragged, std::int64_t target);
// The dragged pin's index for a drop of that text on the target pin; none when the text names
// no listed pin (or is not a UUID) or names the target itself.
std::optional<std::int64_t> dropSource(const QList<NumberedPinEntry>& pins, const QString& payload,
                                       const QUuid& target);

} // namespace SidebarRules

} // namespace quillora
