#pragma once

#include <QString>

namespace quillora {

// The warning alert of a failed capture.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Shows the alert and returns at once: it runs no event loop of its own, so a capture
    // requested while it is open is neither held up nor nested inside it.
    virtual void showWarning(const QString& title, const QString& text) = 0;
    // Closes an alert still open (a new capture makes it moot, and its overlay would cover it);
    // says whether one was.
    virtual bool dismiss() = 0;
};

} // namespace quillora
