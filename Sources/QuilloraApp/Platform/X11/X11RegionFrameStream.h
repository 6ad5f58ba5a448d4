#pragma once

#include "Platform/Common/PacedRegionStream.h"

namespace quillora {

// The region stream on X11: a thread with its own connection and shared-memory segment grabs
// the rectangle every 50 ms.
class X11RegionFrameStream final : public PacedRegionStream {
public:
    [[nodiscard]] Expected<void> start(const QRect& rootPixels) override;
};

} // namespace quillora
