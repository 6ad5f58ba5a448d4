#pragma once

#include "Models/PinBadgeShape.h"

#include <cstdint>

namespace quillora {

class EditorSession;

// What the pin settings popover writes: each change is one undo step of the document's
// numbering options, saved at once; only the shape also becomes the default of later captures
// (with the rest of the document's options).
namespace PinSettingsBindings {

// The whole range numbering options hold a start number in.
inline constexpr int minimumStartNumber = 1;
inline constexpr int maximumStartNumber = 999;

void setStartNumber(EditorSession& session, std::int64_t startNumber);
void setShape(EditorSession& session, PinBadgeShape shape);
void setOutline(EditorSession& session, bool showWhiteOutline);

} // namespace PinSettingsBindings

} // namespace quillora
