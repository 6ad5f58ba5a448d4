#pragma once

#include "Scrolling/ScrollingCaptureCoordinator.h"

#include <functional>
#include <memory>

namespace quillora {

class GlobalKeyGrabber;
class Scheduler;
class ScrollingCapturePanels;
struct SessionPlatform;
class TemporaryEscapeKey;

// The scrolling capture over the session's screens, stream, synthetic input, input monitor,
// window list and key grabber (a client of its own), with this session's panels. Owns the
// panels and the grabber's client, and its coordinator goes before them.
class SessionScrollingCapture {
public:
    SessionScrollingCapture(Scheduler& scheduler, SessionPlatform& platform, TemporaryEscapeKey& escapeKey,
                            std::function<double()> uiScale = {});
    ~SessionScrollingCapture();
    SessionScrollingCapture(const SessionScrollingCapture&) = delete;
    SessionScrollingCapture& operator=(const SessionScrollingCapture&) = delete;

    ScrollingCaptureCoordinator& coordinator() { return m_coordinator; }

private:
    std::unique_ptr<GlobalKeyGrabber> m_finishKeys;
    std::unique_ptr<ScrollingCapturePanels> m_panels;
    ScrollingCaptureCoordinator m_coordinator;
};

} // namespace quillora
