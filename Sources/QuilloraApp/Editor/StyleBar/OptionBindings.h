#pragma once

#include "Models/NumberingOptions.h"
#include "Models/NumberingStyle.h"
#include "Models/PinBadgeSize.h"
#include "Models/RedactMode.h"

namespace quillora {

class EditorSession;
struct ColorRGBA;

// The twelve option bindings of the style bar. A get shows the selected item's value (kind
// bindings only for an item of their kind) or else the session's default; the numbering ones
// show the document's options. A set writes the default and, as one undo step, the selected
// item (or the document's options), then saves: debounced for slider values, at once otherwise.
namespace OptionBindings {

double pinDiameter(const EditorSession& session);
void setPinDiameter(EditorSession& session, double diameter);
NumberingStyle pinStyle(const EditorSession& session);
void setPinStyle(EditorSession& session, NumberingStyle style);
bool includeComments(const EditorSession& session);
void setIncludeComments(EditorSession& session, bool include);
RedactMode redactMode(const EditorSession& session);
void setRedactMode(EditorSession& session, RedactMode mode);
double redactStrength(const EditorSession& session);
void setRedactStrength(EditorSession& session, double strength);
bool spotlightIsEllipse(const EditorSession& session);
void setSpotlightIsEllipse(EditorSession& session, bool isEllipse);
double spotlightDim(const EditorSession& session);
void setSpotlightDim(EditorSession& session, double opacity);
double magnifierZoom(const EditorSession& session);
void setMagnifierZoom(EditorSession& session, double zoom);
double lineWidth(const EditorSession& session);
void setLineWidth(EditorSession& session, double width);
double fontSize(const EditorSession& session);
void setFontSize(EditorSession& session, double size);
bool hasBackground(const EditorSession& session);
void setHasBackground(EditorSession& session, bool hasBackground);
bool filled(const EditorSession& session);
void setFilled(EditorSession& session, bool filled);

// The S, M and L buttons: the preset without a custom diameter, also as the default; saved at once.
void applySizePreset(EditorSession& session, PinBadgeSize size);
// A preset is current when the effective diameter is within half a point of it.
bool isCurrentPreset(double effectiveDiameter, PinBadgeSize size);
// The size rule: a value within half a point of 24, 30 or 38 picks that preset (no custom
// diameter); any other value becomes the custom diameter, unclamped.
NumberingOptions withDiameter(NumberingOptions options, double diameter);
// A swatch: the colour for new items and the stored default, and the selected item's colour
// (one step, saved at once).
void chooseColor(EditorSession& session, const ColorRGBA& colour);

} // namespace OptionBindings

} // namespace quillora
