/*
 * Plays desktop event sounds through one libcanberra context, made in the constructor if the
 * probe's findings allow it and destroyed with the object. Without a context, play() does nothing.
 */
#include "Platform/SoundPlayer.h"

#include <canberra.h>

namespace quillora {

CanberraSoundPlayer::CanberraSoundPlayer() : CanberraSoundPlayer(SoundOutputProbe::probe()) {}

CanberraSoundPlayer::CanberraSoundPlayer(const SoundOutputProbe::Findings& findings)
{
    if (!SoundOutputProbe::canPlay(findings))
        return;
    // Reset to null on failure, because play() and the destructor take any other value for a live
    // context.
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        return;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Quillora", CA_PROP_APPLICATION_ID,
                            "app.quillora.Quillora", nullptr);
}

CanberraSoundPlayer::~CanberraSoundPlayer()
{
    if (m_context != nullptr) {
        ca_context_destroy(m_context);
    }
}

void CanberraSoundPlayer::play(const QString& eventId)
{
    if (m_context == nullptr) {
        return;
    }
    const QByteArray id = eventId.toUtf8();
    // Asynchronous; an error (no sound server, no theme entry) only means silence.
    ca_context_play(m_context, 0, CA_PROP_EVENT_ID, id.constData(), nullptr);
}

} // namespace quillora
