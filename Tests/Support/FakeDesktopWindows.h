#pragma once

#include "Platform/DesktopWindows.h"

#include <QPoint>

#include <vector>

namespace quillora::test {

// A window manager that notes what our windows and panels ask of it.
class RecordingDesktopWindows final : public DesktopWindows {
public:
    std::vector<QPoint> placed;
    std::vector<std::uint32_t> activated;
    int stuck = 0;

    bool requestActivation(std::uint32_t window) override
    {
        activated.push_back(window);
        return true;
    }
    void stickToAllDesktops(QWidget&) override { ++stuck; }
    void placePanel(QWidget&, QPoint topLeft) override { placed.push_back(topLeft); }
};

} // namespace quillora::test
