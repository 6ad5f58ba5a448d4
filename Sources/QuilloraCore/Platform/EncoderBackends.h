#pragma once

#include "Platform/ExternalWebPEncoder.h"
#include "Platform/ImageCodec.h"

#include <memory>
#include <optional>

namespace quillora {

// The one place that chooses the encoders every image goes through: the platform codec and
// where the external WebP encoder is looked for. Tests install their own and restore the system's.
struct EncoderBackends {
    std::shared_ptr<const ImageCodec> codec;
    ExternalWebPEncoder::Options externalWebP;

    static EncoderBackends system();
    // Any thread.
    static EncoderBackends current();
    // None restores the system's.
    static void install(std::optional<EncoderBackends> backends);
};

} // namespace quillora
