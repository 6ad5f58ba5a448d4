/*
 * Holds one optional process-wide override behind a mutex and falls back to the system's encoders
 * when it is empty. Callers get a copy, so a later install() leaves the backends they already hold
 * unchanged.
 */
#include "Platform/EncoderBackends.h"

#include "Platform/SystemImageCodec.h"

#include <mutex>

namespace quillora {

namespace {

std::mutex& backendsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<EncoderBackends>& installed()
{
    static std::optional<EncoderBackends> backends;
    return backends;
}

} // namespace

EncoderBackends EncoderBackends::system()
{
    // Made on the first call and shared by every later result; the language makes this
    // initialisation thread-safe, so system() needs no lock.
    static const std::shared_ptr<const ImageCodec> codec = std::make_shared<SystemImageCodec>();
    return EncoderBackends{codec, ExternalWebPEncoder::Options{}};
}

EncoderBackends EncoderBackends::current()
{
    {
        const std::lock_guard lock(backendsMutex());
        if (installed())
            return *installed();
    }
    return system();
}

void EncoderBackends::install(std::optional<EncoderBackends> backends)
{
    const std::lock_guard lock(backendsMutex());
    installed() = std::move(backends);
}

} // namespace quillora
