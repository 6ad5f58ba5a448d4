#pragma once

#include "Localization/Wording.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace quillora {

// What the coordinator needs of the countdown before a delayed capture.
class CountdownPresenter {
public:
    virtual ~CountdownPresenter() = default;
    // Exactly one of the handlers runs later, or neither when cancel() or a new start() stops it.
    // The label follows a change of language while the countdown runs.
    virtual void start(int seconds, const Wording& label, std::function<void()> onComplete,
                       std::function<void()> onCancel) = 0;
    // Stops a running countdown silently.
    virtual void cancel() = 0;
    virtual std::optional<std::uint32_t> activeWindowID() const = 0;
};

} // namespace quillora
