/*
 * Forwards the port's calls to the capture coordinator and adds no state or decisions of its own.
 */
#include "Shell/Adapters/CoordinatorCapturePort.h"

#include "Capture/Engine/CaptureCoordinator.h"

namespace quillora {

void CoordinatorCapturePort::start(const CaptureWorkflowMode& mode)
{
    m_coordinator.start(mode);
}

void CoordinatorCapturePort::setOnOpenEditor(std::function<void(const CaptureItem&, bool)> callback)
{
    // Assigning replaces the callback set before, here and in the setters below, so there is one
    // receiver at a time.
    m_coordinator.onOpenEditor = std::move(callback);
}

void CoordinatorCapturePort::setOnShowQuickOverlay(std::function<void(const CaptureItem&)> callback)
{
    m_coordinator.onShowQuickOverlay = std::move(callback);
}

void CoordinatorCapturePort::setOnCaptureCancelled(std::function<void()> callback)
{
    m_coordinator.onCaptureCancelled = std::move(callback);
}

// This callback is a question rather than a notice: it returns a set of window IDs.
void CoordinatorCapturePort::setAdditionalExcludedWindowIDs(std::function<std::set<std::uint32_t>()> callback)
{
    m_coordinator.additionalExcludedWindowIDs = std::move(callback);
}

} // namespace quillora
