#pragma once

#include "Capture/Selection/FrozenDisplaySnapshot.h"
#include "Capture/Selection/SelectableWindowInfo.h"
#include "Capture/Selection/SelectionMode.h"
#include "Capture/Selection/SelectionOutcome.h"

#include <QString>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace quillora {

// What the coordinator needs of the selection overlay.
class SelectionOverlay {
public:
    using Completion = std::function<void(SelectionOutcome)>;
    using CursorToggle = std::function<void(bool)>;

    virtual ~SelectionOverlay() = default;
    // Opens the overlay; the completion runs once when the selection ends, unless another
    // selection begins or dismiss() is called first.
    virtual void beginSelection(SelectionMode mode, std::vector<SelectableWindowInfo> windows,
                                std::map<std::uint32_t, FrozenDisplaySnapshot> frozenSnapshots, bool freezeEnabled,
                                bool captureCursor, QString hintText, CursorToggle onToggleCursor,
                                Completion completion) = 0;
    // Closes the panels without an outcome.
    virtual void dismiss() = 0;
    virtual std::set<std::uint32_t> activeWindowIDs() const = 0;
    virtual bool isActive() const = 0;
};

} // namespace quillora
