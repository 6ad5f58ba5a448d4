#pragma once

#include "Platform/RegionFrameStream.h"
#include "Support/Error.h"

namespace quillora {

// The region stream of a session that has none: it never starts.
class NullRegionFrameStream final : public RegionFrameStream {
public:
    Expected<void> start(const QRect&) override
    {
        return Error(ErrorCode::regionStreamNoDisplay, QStringLiteral("this session has no region stream"));
    }
    void stop() override {}
    bool isRunning() const override { return false; }
    std::optional<Error> failure() const override { return std::nullopt; }
    std::optional<QImage> takeFrame() override { return std::nullopt; }
};

} // namespace quillora
