#pragma once

#include "Platform/DisplaySource.h"

namespace quillora {

// The screens Qt knows. Identifiers are positions in Qt's screen list plus one, stable for as
// long as the screens do not change, which is all a selection needs.
class QtDisplaySource final : public DisplaySource {
public:
    std::vector<DisplayInfo> displays() const override;
    std::optional<Point> mouseLocation() const override;
    bool knowsPointer() const override;
};

} // namespace quillora
