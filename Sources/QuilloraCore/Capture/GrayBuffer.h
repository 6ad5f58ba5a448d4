#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillora {

// An 8-bit grey copy of a frame for matching: rows top to bottom, stride equal to the width.
struct GrayBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    const std::uint8_t* row(int y) const { return pixels.data() + std::ptrdiff_t(y) * width; }
};

} // namespace quillora
