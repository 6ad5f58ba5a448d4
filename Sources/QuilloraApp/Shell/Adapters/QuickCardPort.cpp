/*
 * Passes the shell's quick card calls on to the overlay controller: the three callbacks are moved
 * along, and activeWindowID() answers for the visible window's ID.
 */
#include "Shell/Adapters/QuickCardPort.h"

#include "Capture/Selection/QuickOverlayController.h"

namespace quillora {

void QuickCardPort::show(const CaptureItem& item, CaptureLibraryStore& library, std::function<void(bool)> onEdit,
                         std::function<void()> onCopy, std::function<void()> onSave)
{
    m_card.show(item, library, std::move(onEdit), std::move(onCopy), std::move(onSave));
}

std::optional<quint32> QuickCardPort::visibleWindowID() const
{
    return m_card.activeWindowID();
}

} // namespace quillora
