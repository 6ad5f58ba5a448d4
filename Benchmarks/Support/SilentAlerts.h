#pragma once

#include "Platform/AlertPresenter.h"
#include "Platform/SoundPlayer.h"

#include <QString>

namespace quillora::bench {

// Plays no sound and shows no warning; keeps the last warning's text, so that a failed run can
// say why.
class SilentAlerts final : public SoundPlayer, public AlertPresenter {
public:
    void play(const QString&) override {}
    void showWarning(const QString&, const QString& text) override { lastWarning = text; }
    std::optional<std::uint32_t> openWindowID() const override { return std::nullopt; }
    QString lastWarning;
};

} // namespace quillora::bench
