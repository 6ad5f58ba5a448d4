/*
 * Decides which set of controls the style bar shows, whether the color palette belongs to it, and
 * how tall the bar is. styleBarContext() picks the context from the tool and the selection, and
 * its result goes to showsColorPalette() along with the mode from effectiveRedactMode(). These are
 * plain functions of their arguments, so the bar can call them again on every refresh.
 */
#include "Editor/StyleBar/StyleBarContext.h"

#include "Models/AnnotationDocument.h"
#include "Theme/QuilUIScale.h"

namespace quillora {

namespace {

// The switch has no default, which lets a compiler warn when a new kind is not handled. The return
// after it covers values outside the enumerators.
StyleBarContext contextOfKind(AnnotationKind::Case kind)
{
    using Case = AnnotationKind::Case;
    switch (kind) {
    case Case::arrow:
    case Case::line:
    case Case::freehand: return StyleBarContext::stroke;
    case Case::rectangle:
    case Case::ellipse: return StyleBarContext::shape;
    case Case::text: return StyleBarContext::text;
    case Case::redact: return StyleBarContext::redact;
    case Case::spotlight: return StyleBarContext::spotlight;
    case Case::magnifier: return StyleBarContext::magnifier;
    case Case::imageOverlay: return StyleBarContext::imageLayer;
    case Case::numberedPin: return StyleBarContext::numberedPin;
    }
    return StyleBarContext::idle;
}

// The highlighter and pen share the stroke context with arrows and lines. No tool leads to
// imageLayer; that context comes from a selected item.
StyleBarContext contextOfTool(AnnotationTool tool)
{
    switch (tool) {
    case AnnotationTool::select: return StyleBarContext::idle;
    case AnnotationTool::numberedPin: return StyleBarContext::numberedPin;
    case AnnotationTool::arrow:
    case AnnotationTool::line:
    case AnnotationTool::highlighter:
    case AnnotationTool::pen: return StyleBarContext::stroke;
    case AnnotationTool::rectangle:
    case AnnotationTool::ellipse: return StyleBarContext::shape;
    case AnnotationTool::text: return StyleBarContext::text;
    case AnnotationTool::redact: return StyleBarContext::redact;
    case AnnotationTool::spotlight: return StyleBarContext::spotlight;
    case AnnotationTool::magnifier: return StyleBarContext::magnifier;
    case AnnotationTool::crop: return StyleBarContext::crop;
    }
    return StyleBarContext::idle;
}

} // namespace

StyleBarContext styleBarContext(AnnotationTool activeTool, const std::optional<AnnotationItem>& selected)
{
    // Crop is tested first so that its controls stay up even with an item selected. Otherwise the
    // selection wins: a selected rectangle gives shape while the text tool is active.
    if (activeTool == AnnotationTool::crop)
        return StyleBarContext::crop;
    if (selected)
        return contextOfKind(selected->kind.kindCase());
    return contextOfTool(activeTool);
}

RedactMode effectiveRedactMode(const std::optional<AnnotationItem>& selected, RedactMode sessionMode)
{
    // A selected item of another kind falls through to the session's mode.
    if (selected)
        if (const auto* redact = selected->kind.as<AnnotationKind::Redact>())
            return redact->mode;
    return sessionMode;
}

bool showsColorPalette(StyleBarContext context, RedactMode effectiveMode)
{
    switch (context) {
    case StyleBarContext::crop:
    case StyleBarContext::spotlight:
    case StyleBarContext::imageLayer:
    case StyleBarContext::idle: return false;
    // A redaction uses the palette just in solid mode, so with pixelate it is hidden.
    case StyleBarContext::redact: return effectiveMode == RedactMode::solid;
    // A context added later shows the palette unless it is listed above.
    default: return true;
    }
}

// At large scales the height stops at about 50, from 38 × 1.32.
double styleBarHeight(double uiScale)
{
    return QuilUIScale::scaledDimension(38, uiScale, 0.92, 1.32);
}

} // namespace quillora
