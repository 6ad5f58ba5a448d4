#pragma once

#include "Platform/SyntheticScroller.h"

#include <cstdint>

struct xcb_connection_t;

namespace quillora {

// XTest fake input on an X connection (Qt's own in the program).
class X11SyntheticScroller final : public SyntheticScroller {
public:
    explicit X11SyntheticScroller(xcb_connection_t* connection);

    bool isAvailable() const override;
    std::optional<QPoint> pointerPosition() const override;
    void movePointer(QPoint rootPixels) override;
    void wheelDown() override;

private:
    xcb_connection_t* m_connection;
    std::uint32_t m_root = 0;
    bool m_hasXTest = false;
};

} // namespace quillora
