#pragma once

#include "Platform/SyntheticScroller.h"

#include <QList>

namespace quillora::test {

// Synthetic input that records what was sent; the test moves the pointer as the user would.
class FakeSyntheticScroller final : public SyntheticScroller {
public:
    bool isAvailable() const override { return available; }
    // Where the pointer cannot be read (Wayland) it is still moved, but never reported.
    std::optional<QPoint> pointerPosition() const override { return pointerReadable ? pointer : std::nullopt; }
    void movePointer(QPoint rootPixels) override
    {
        pointer = rootPixels;
        moves.append(rootPixels);
    }
    void wheelDown() override { ++clicks; }

    bool available = true;
    bool pointerReadable = true;
    std::optional<QPoint> pointer = QPoint(0, 0);
    QList<QPoint> moves;
    int clicks = 0;
};

} // namespace quillora::test
