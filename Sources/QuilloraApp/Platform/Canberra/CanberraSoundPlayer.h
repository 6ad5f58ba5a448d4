#pragma once

#include "Platform/Canberra/SoundOutputProbe.h"
#include "Platform/SoundPlayer.h"

#include <chrono>
#include <memory>

namespace quillora {

class SoundContext;

// Looks once, when made, whether sound can reach a device at all; when it cannot, every sound is
// skipped without a word (the sound library would print its errors on each one). One context
// serves every sound, and one sound at a time: a sound system without an output never finishes
// a sound (and holds a thread for each), so further sounds are skipped rather than piled up.
class CanberraSoundPlayer final : public SoundPlayer {
public:
    // How long quitting waits for the sound system to let go of the context; past it, the
    // context is left to the end of the process.
    static constexpr std::chrono::milliseconds releaseLimit{250};

    CanberraSoundPlayer();
    explicit CanberraSoundPlayer(const SoundOutputProbe::Findings& findings);
    // Plays through the given context (none: silent).
    explicit CanberraSoundPlayer(std::unique_ptr<SoundContext> context);
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    void play(const QString& eventId) override;
    bool isSilent() const { return m_context == nullptr; }

private:
    struct State;

    std::unique_ptr<SoundContext> m_context;
    std::shared_ptr<State> m_state;
};

} // namespace quillora
