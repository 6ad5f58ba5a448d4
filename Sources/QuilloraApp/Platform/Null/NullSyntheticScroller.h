#pragma once

#include "Platform/SyntheticScroller.h"

namespace quillora {

// A session without synthetic input: nothing is ever available and nothing is sent.
class NullSyntheticScroller final : public SyntheticScroller {
public:
    bool isAvailable() const override { return false; }
    std::optional<QPoint> pointerPosition() const override { return std::nullopt; }
    void movePointer(QPoint) override {}
    void wheelDown() override {}
};

} // namespace quillora
