#pragma once

#include "Support/Error.h"

#include <QString>

namespace quillora {

// The text of a capture code (ErrorCode::capture...) in the active language (safe on any thread).
QString localizedDescription(ErrorCode code);
// An Error of a capture code with that text.
Error captureError(ErrorCode code);

} // namespace quillora
