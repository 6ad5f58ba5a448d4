#pragma once

#include "Storage/CaptureItem.h"

#include <QtGlobal>

#include <functional>
#include <optional>

namespace quillora {

class CaptureLibraryStore;

// The card shown after a capture that does not open the editor.
class QuickOverlayPort {
public:
    virtual ~QuickOverlayPort() = default;

    virtual void show(const CaptureItem& item, CaptureLibraryStore& library, std::function<void(bool)> onEdit,
                      std::function<void()> onCopy, std::function<void()> onSave) = 0;
    // The card's window while it is shown, to keep it out of the next capture.
    virtual std::optional<quint32> visibleWindowID() const = 0;
};

} // namespace quillora
