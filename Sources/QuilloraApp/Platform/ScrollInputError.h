#pragma once

#include "Support/Error.h"

namespace quillora {

// Why the input monitor of a scrolling capture could not start.
enum class ScrollInputError {
    noDisplay = 1, // no X server to connect to
    noXInput2 = 2, // the server lacks XInput 2.2
    refused = 3, // the server refused the raw-event selection
    unsupported = 4, // the session lets no program watch the input of others
};

inline constexpr const char* scrollInputErrorDomain = "Quillora.ScrollInput";

inline Error scrollInputError(ScrollInputError code, const QString& message)
{
    return Error{QString::fromLatin1(scrollInputErrorDomain), int(code), message};
}

} // namespace quillora
