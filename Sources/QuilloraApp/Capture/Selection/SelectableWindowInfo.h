#pragma once

#include "Support/Rect.h"

#include <QString>

#include <cstdint>

namespace quillora {

// A window the selection overlay offers; the frame is in global logical pixels.
struct SelectableWindowInfo {
    std::uint32_t id = 0;
    QString title;
    QString appName;
    Rect frame;
    friend bool operator==(const SelectableWindowInfo&, const SelectableWindowInfo&) = default;
};

} // namespace quillora
