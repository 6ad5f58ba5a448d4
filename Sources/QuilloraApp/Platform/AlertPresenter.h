#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace quillora {

// The warning alert of a failed capture.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Shows the alert and returns at once: it runs no event loop of its own, so a capture
    // requested while it is open is neither held up nor nested inside it.
    virtual void showWarning(const QString& title, const QString& text) = 0;
    // The window of the alert while it is open, none otherwise. A capture keeps it out of its
    // picture like our panels and leaves it open, behind its overlay, until the user closes it:
    // its message is read, not swept away by the next hot key.
    virtual std::optional<std::uint32_t> openWindowID() const = 0;
};

} // namespace quillora
