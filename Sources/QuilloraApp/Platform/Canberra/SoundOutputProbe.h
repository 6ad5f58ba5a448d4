#pragma once

#include <QString>

#include <optional>

namespace quillora::SoundOutputProbe {

// What the system shows of its sound output, looked at once.
struct Findings {
    // The text of /proc/asound/cards; none when the file is missing (no ALSA driver at all).
    std::optional<QString> alsaCards;
    // A sound server listens (PulseAudio or PipeWire socket, or PULSE_SERVER set).
    bool soundServer = false;
};

// Whether the ALSA card list names at least one card ("--- no soundcards ---" names none).
bool listsCard(const QString& alsaCards);
// Whether a sound can reach a device: a card, or a server that owns one. Without either, the
// sound library would only print a screen of errors per sound.
bool canPlay(const Findings& findings);
// The findings of this system and session.
Findings probe();

} // namespace quillora::SoundOutputProbe
