#pragma once

#include "Platform/SyntheticScroller.h"

#include <QList>

namespace quillora::test {

// Synthetic input that records what was sent; the test moves the pointer as the user would.
class FakeSyntheticScroller final : public SyntheticScroller {
public:
    bool isAvailable() const override { return available; }
    Absence absence() const override { return why; }
    std::optional<QPoint> pointerPosition() const override { return pointer; }
    void movePointer(QPoint rootPixels) override
    {
        pointer = rootPixels;
        moves.append(rootPixels);
    }
    void wheelDown() override { ++clicks; }

    bool available = true;
    Absence why = Absence::noSyntheticInput;
    std::optional<QPoint> pointer = QPoint(0, 0);
    QList<QPoint> moves;
    int clicks = 0;
};

} // namespace quillora::test
