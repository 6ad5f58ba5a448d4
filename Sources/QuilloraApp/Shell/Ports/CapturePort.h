/*
 * Lets the shell start captures and hear of their outcome without depending on the coordinator's
 * class: commands go in through start(), results come back through the callbacks.
 */
#pragma once

#include "Storage/CaptureItem.h"

#include <cstdint>
#include <set>

#include <functional>

namespace quillora {

struct CaptureWorkflowMode;

// What the shell uses of the capture coordinator.
class CapturePort {
public:
    virtual ~CapturePort() = default;

    virtual void start(const CaptureWorkflowMode& mode) = 0;
    virtual void setOnOpenEditor(std::function<void(const CaptureItem&, bool quickCommentMode)> callback) = 0;
    virtual void setOnShowQuickOverlay(std::function<void(const CaptureItem&)> callback) = 0;
    virtual void setOnCaptureCancelled(std::function<void()> callback) = 0;
    // Being a callback rather than a fixed set, it can answer with the windows present when it is
    // asked.
    virtual void setAdditionalExcludedWindowIDs(std::function<std::set<std::uint32_t>()> callback) = 0;
};

} // namespace quillora
