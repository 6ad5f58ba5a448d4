#pragma once

#include <QByteArray>

#include <functional>

namespace quillora {

// One connection to the desktop's sound system. Releasing it (the destructor) may block for as
// long as the sound system holds a sound that never ends.
class SoundContext {
public:
    using Finished = std::function<void()>;
    virtual ~SoundContext() = default;
    // Starts one sound event; `finished` comes once it has played or failed, on any thread. False
    // when it could not start: `finished` then never comes.
    virtual bool play(const QByteArray& eventId, Finished finished) = 0;
};

} // namespace quillora
