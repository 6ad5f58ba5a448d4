#pragma once

#include <QString>

namespace quillora {

// Event sounds of the desktop's sound theme; a sound that cannot play is silently skipped.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // A freedesktop sound event id, such as "screen-capture".
    virtual void play(const QString& eventId) = 0;
};

} // namespace quillora
