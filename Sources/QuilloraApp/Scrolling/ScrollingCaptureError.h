#pragma once

#include "Support/Error.h"

namespace quillora {

// An Error of a scrolling capture code (ErrorCode::scrolling...) with its text in the active language.
Error scrollingCaptureError(ErrorCode code);

} // namespace quillora
