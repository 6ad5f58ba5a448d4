#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace quillora {

// What the coordinator needs of the countdown before a delayed capture.
class CountdownPresenter {
public:
    virtual ~CountdownPresenter() = default;
    // Exactly one of the handlers runs later, or neither when cancel() or a new start() stops it.
    virtual void start(int seconds, const QString& label, std::function<void()> onComplete,
                       std::function<void()> onCancel) = 0;
    // Stops a running countdown silently.
    virtual void cancel() = 0;
    virtual std::optional<std::uint32_t> activeWindowID() const = 0;
};

} // namespace quillora
