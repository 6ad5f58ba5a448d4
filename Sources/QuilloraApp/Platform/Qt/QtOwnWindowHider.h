#pragma once

#include "Platform/OwnWindowHider.h"

namespace quillora {

// Over the top-level widgets of this process.
class QtOwnWindowHider final : public OwnWindowHider {
public:
    int hide(const std::set<std::uint32_t>& windowIDs, const QRect& nativeRect) override;
    std::optional<std::vector<QRect>> framesOf(const std::set<std::uint32_t>& windowIDs,
                                               const QRect& nativeRect) const override;
    void restore() override;

private:
    std::set<std::uint32_t> m_hidden;
};

} // namespace quillora
