#pragma once

#include "Platform/RegionFrameStream.h"

#include <optional>

namespace quillora {

// A region stream whose frames are cut to a part of the region, for rows a panel the compositor
// placed over it covers; the whole frame until a part is set. Main thread only.
class CroppedFrameStream final : public RegionFrameStream {
public:
    explicit CroppedFrameStream(RegionFrameStream& inner) : m_inner(inner) {}

    // part: in the frame's own pixels; none hands out whole frames.
    void setPart(std::optional<QRect> part) { m_part = part; }
    // part: in the pixels of the frames handed out now, which it cuts further.
    void narrowPart(const QRect& part);

    void prepare(std::function<void(Expected<void>)> ready) override { m_inner.prepare(std::move(ready)); }
    [[nodiscard]] Expected<void> start(const QRect& rootPixels) override { return m_inner.start(rootPixels); }
    void stop() override { m_inner.stop(); }
    bool isRunning() const override { return m_inner.isRunning(); }
    std::optional<Error> failure() const override { return m_inner.failure(); }
    std::optional<QImage> takeFrame() override;

private:
    RegionFrameStream& m_inner;
    std::optional<QRect> m_part;
};

} // namespace quillora
