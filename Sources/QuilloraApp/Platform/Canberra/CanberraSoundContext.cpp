/*
 * Plays event sounds through one libcanberra context, which create() makes and the destructor
 * frees. Each play() puts its finish handler on the heap and passes it through the C callback as a
 * raw pointer, so ownership moves to soundFinished once the sound has started.
 */
#include "Platform/Canberra/CanberraSoundContext.h"

#include <canberra.h>

namespace quillora {

namespace {

void soundFinished(ca_context*, uint32_t, int, void* userdata)
{
    // Takes the handler back so it is freed after the call. The result code is ignored: a
    // cancelled or failed sound also counts as finished.
    const std::unique_ptr<SoundContext::Finished> finished(static_cast<SoundContext::Finished*>(userdata));
    (*finished)();
}

} // namespace

std::unique_ptr<CanberraSoundContext> CanberraSoundContext::create()
{
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS) {
        return nullptr;
    }
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Quillora", CA_PROP_APPLICATION_ID,
                            "app.quillora.Quillora", nullptr);
    return std::unique_ptr<CanberraSoundContext>(new CanberraSoundContext(context));
}

CanberraSoundContext::~CanberraSoundContext()
{
    ca_context_destroy(m_context);
}

bool CanberraSoundContext::play(const QByteArray& eventId, Finished finished)
{
    ca_proplist* properties = nullptr;
    if (ca_proplist_create(&properties) != CA_SUCCESS) {
        return false;
    }
    ca_proplist_sets(properties, CA_PROP_EVENT_ID, eventId.constData());
    auto callback = std::make_unique<Finished>(std::move(finished));
    // The callback comes only for a sound that started; otherwise the handler is ours to free.
    const bool started = ca_context_play_full(m_context, 0, properties, soundFinished, callback.get()) == CA_SUCCESS;
    ca_proplist_destroy(properties);
    if (started) {
        // The callback may already have run on another thread and freed the handler; release()
        // only forgets the pointer and never touches it.
        static_cast<void>(callback.release());
    }
    return started;
}

} // namespace quillora
