#pragma once

namespace quillora {

// Whether the session composites windows: translucent panels and pictures of covered windows
// need it.
class CompositorDetector {
public:
    virtual ~CompositorDetector() = default;
    virtual bool isCompositing() const = 0;
};

} // namespace quillora
