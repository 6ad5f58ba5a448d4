#pragma once

#include "Platform/SoundOutputProbe.h"

#include <QString>

struct ca_context;

namespace quillora {

// Event sounds of the desktop's sound theme; a sound that cannot play is silently skipped.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // A freedesktop sound event id, such as "screen-capture".
    virtual void play(const QString& eventId) = 0;
};

// Looks once, when made, whether sound can reach a device at all; when it cannot, every sound is
// skipped without a word (the sound library would print its errors on each one).
class CanberraSoundPlayer final : public SoundPlayer {
public:
    CanberraSoundPlayer();
    explicit CanberraSoundPlayer(const SoundOutputProbe::Findings& findings);
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    void play(const QString& eventId) override;
    bool isSilent() const { return m_context == nullptr; }

private:
    ::ca_context* m_context = nullptr;
};

} // namespace quillora
