/*
 * Lets the shell show a capture card through QuickOverlayPort while the controller's type is only
 * forward-declared here.
 */
#pragma once

#include "Shell/Ports/QuickOverlayPort.h"

namespace quillora {

class QuickOverlayController;

// The shell's view of the real post-capture card.
class QuickCardPort final : public QuickOverlayPort {
public:
    explicit QuickCardPort(QuickOverlayController& card) : m_card(card) {}

    void show(const CaptureItem& item, CaptureLibraryStore& library, std::function<void(bool)> onEdit,
              std::function<void()> onCopy, std::function<void()> onSave) override;
    std::optional<quint32> visibleWindowID() const override;

private:
    // A reference, not owned: the controller must outlive the port.
    QuickOverlayController& m_card;
};

} // namespace quillora
