#pragma once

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

class CanberraSoundPlayer final : public SoundPlayer {
public:
    CanberraSoundPlayer();
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    void play(const QString& eventId) override;

private:
    ::ca_context* m_context = nullptr;
};

} // namespace quillora
