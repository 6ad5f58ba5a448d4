#pragma once

#include "Scrolling/OwnWindowKeys.h"

#include <functional>
#include <vector>

namespace quillora {

class GlobalKeyGrabber;
class InputMonitor;

// The keys that end a scrolling capture, from the three places they come: the raw input (the
// user's wheel too), session grabs, and our own windows holding the focus. Return, Space or the
// keypad's Enter taken by a grab or a window of ours always finishes; seen only on the raw input
// it finishes only with the pointer over the capture, since elsewhere it is the user's own text.
// Escape cancels wherever it comes from. Main thread only.
class ScrollFinishKeys final {
public:
    struct Actions {
        std::function<void()> finish;
        std::function<void()> cancel;
        std::function<void()> userWheel;
        std::function<bool()> pointerOverCapture;
    };

    ScrollFinishKeys(GlobalKeyGrabber& grabber, InputMonitor& input);

    // False: no raw input runs (always so on Wayland), so the user's scrolling must be told from
    // the frames.
    bool install(Actions actions);
    // Harmless when not installed.
    void remove();
    // Holds the finishing keys while the pointer is over the capture, so that the key that
    // finishes never reaches the focused program (a Return there could send a message).
    void hold(bool hold);

private:
    // taken: the press came to us alone, so it always acts.
    void onKey(Qt::Key key, bool taken);

    GlobalKeyGrabber& m_grabber;
    InputMonitor& m_input;
    Actions m_actions;
    OwnWindowKeys m_ownWindowKeys;
    std::vector<Qt::Key> m_grabbedKeys;
};

} // namespace quillora
