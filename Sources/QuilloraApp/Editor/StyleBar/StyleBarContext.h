#pragma once

#include "Models/AnnotationItem.h"
#include "Models/AnnotationTool.h"
#include "Models/RedactMode.h"

#include <optional>

namespace quillora {

class AnnotationDocument;

// What the style bar's context strip shows: decided by the crop tool, then the selected item's
// kind, then the active tool.
enum class StyleBarContext { stroke, shape, crop, redact, spotlight, magnifier, text, numberedPin, imageLayer, idle };

StyleBarContext styleBarContext(AnnotationTool activeTool, const std::optional<AnnotationItem>& selected);
// The selected redaction's mode, else the session's.
RedactMode effectiveRedactMode(const std::optional<AnnotationItem>& selected, RedactMode sessionMode);
bool showsColorPalette(StyleBarContext context, RedactMode effectiveMode);
// The bar's height at an interface scale: 38 scaled within 0.92...1.32.
double styleBarHeight(double uiScale);

} // namespace quillora
