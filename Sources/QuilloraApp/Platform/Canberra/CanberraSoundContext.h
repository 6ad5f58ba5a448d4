#pragma once

#include "Platform/SoundContext.h"

#include <memory>

struct ca_context;

namespace quillora {

// libcanberra's context, named as Quillora.
class CanberraSoundContext final : public SoundContext {
public:
    // None when the library cannot make one.
    static std::unique_ptr<CanberraSoundContext> create();
    ~CanberraSoundContext() override;
    CanberraSoundContext(const CanberraSoundContext&) = delete;
    CanberraSoundContext& operator=(const CanberraSoundContext&) = delete;

    bool play(const QByteArray& eventId, Finished finished) override;

private:
    explicit CanberraSoundContext(::ca_context* context) : m_context(context) {}

    ::ca_context* m_context;
};

} // namespace quillora
