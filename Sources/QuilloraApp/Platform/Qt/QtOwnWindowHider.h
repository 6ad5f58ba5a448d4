#pragma once

#include "Platform/OwnWindowHider.h"

namespace quillora {

class DesktopWindows;

// Over the top-level widgets of this process.
class QtOwnWindowHider final : public OwnWindowHider {
public:
    // `desktop` tells where the server has our windows; it outlives this.
    explicit QtOwnWindowHider(DesktopWindows& desktop) : m_desktop(desktop) {}

    int hide(const std::set<std::uint32_t>& windowIDs, const QRect& nativeRect) override;
    std::optional<std::vector<Frame>> framesOf(const std::set<std::uint32_t>& windowIDs,
                                               const QRect& nativeRect) const override;
    void restore() override;

private:
    DesktopWindows& m_desktop;
    std::set<std::uint32_t> m_hidden;
};

} // namespace quillora
