#pragma once

#include "Localization/Wording.h"
#include "Widgets/ToastKind.h"

#include <QColor>

#include <cstdint>
#include <optional>

namespace quillora {

// The short notice shown outside any window of ours.
class ToastPresenter {
public:
    virtual ~ToastPresenter() = default;
    // Replaces a toast on screen; it goes by itself after the duration (seconds). A swatch
    // takes the place of the kind's symbol. The message follows a change of language while shown.
    virtual void show(const Wording& message, std::optional<QColor> swatchColor, double duration,
                      ToastKind kind = ToastKind::success) = 0;
    virtual std::optional<std::uint32_t> activeWindowID() const = 0;
};

} // namespace quillora
