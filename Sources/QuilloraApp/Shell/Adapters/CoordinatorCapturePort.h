/*
 * Lets code that knows just the CapturePort interface drive a CaptureCoordinator, by holding a
 * reference to it and overriding the port's methods.
 */
#pragma once

#include "Shell/Ports/CapturePort.h"

namespace quillora {

class CaptureCoordinator;

// The shell's view of the real capture coordinator.
class CoordinatorCapturePort final : public CapturePort {
public:
    explicit CoordinatorCapturePort(CaptureCoordinator& coordinator) : m_coordinator(coordinator) {}

    void start(const CaptureWorkflowMode& mode) override;
    void setOnOpenEditor(std::function<void(const CaptureItem&, bool)> callback) override;
    void setOnShowQuickOverlay(std::function<void(const CaptureItem&)> callback) override;
    void setOnCaptureCancelled(std::function<void()> callback) override;
    void setAdditionalExcludedWindowIDs(std::function<std::set<std::uint32_t>()> callback) override;

private:
    // Held by reference and not owned: the coordinator has to outlive this port.
    CaptureCoordinator& m_coordinator;
};

} // namespace quillora
