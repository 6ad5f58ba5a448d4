#pragma once

#include "Platform/DisplaySource.h"

namespace quillora {

class DesktopWindows;

// The screens Qt knows. Identifiers are positions in Qt's screen list plus one, stable for as
// long as the screens do not change, which is all a selection needs.
class QtDisplaySource final : public DisplaySource {
public:
    // The pointer is Qt's, or where `desktop` (which outlives this) tells it where Qt knows none.
    explicit QtDisplaySource(const DesktopWindows* desktop = nullptr) : m_desktop(desktop) {}

    std::vector<DisplayInfo> displays() const override;
    std::optional<Point> mouseLocation() const override;
    bool knowsPointer() const override;

private:
    const DesktopWindows* m_desktop;
};

} // namespace quillora
