/*
 * Carries how a selection ended as a variant, so the alternative held tells a receiver which data
 * comes with it; Cancelled brings none.
 */
#pragma once

#include "Capture/Selection/FrozenDisplaySnapshot.h"
#include "Support/Rect.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace quillora {

// The one result of a selection; rectangles are global logical pixels.
namespace SelectionOutcomes {
struct Area {
    Rect rect;
    // When set, the controller delivers the outcome before it closes the panels; when empty, only
    // afterwards.
    std::optional<FrozenDisplaySnapshot> frozenSnapshot;
};
struct Window {
    std::uint32_t windowID = 0;
};
struct ScrollArea {
    Rect rect;
};
struct CopiedColor {
    QString hex;
    double r = 0;
    double g = 0;
    double b = 0;
};
struct Cancelled {};
} // namespace SelectionOutcomes

using SelectionOutcome = std::variant<SelectionOutcomes::Area, SelectionOutcomes::Window, SelectionOutcomes::ScrollArea,
                                      SelectionOutcomes::CopiedColor, SelectionOutcomes::Cancelled>;

} // namespace quillora
