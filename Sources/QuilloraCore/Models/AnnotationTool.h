#pragma once

#include "Localization/L10nKey.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// The editor's tools, in toolbar order.
enum class AnnotationTool {
    select,
    numberedPin,
    arrow,
    rectangle,
    ellipse,
    line,
    text,
    highlighter,
    pen,
    redact,
    spotlight,
    magnifier,
    crop,
};

namespace AnnotationTools {
inline constexpr std::array<AnnotationTool, 13> allCases = {
    AnnotationTool::select,      AnnotationTool::numberedPin, AnnotationTool::arrow,    AnnotationTool::rectangle,
    AnnotationTool::ellipse,     AnnotationTool::line,        AnnotationTool::text,     AnnotationTool::highlighter,
    AnnotationTool::pen,         AnnotationTool::redact,      AnnotationTool::spotlight, AnnotationTool::magnifier,
    AnnotationTool::crop};
} // namespace AnnotationTools

// The case name; also the tool's id.
QString rawValue(AnnotationTool tool);
// Exact, case-sensitive match of a case name; anything else is none.
std::optional<AnnotationTool> annotationToolFromRawValue(const QString& text);

L10nKey l10nKey(AnnotationTool tool);
// The tool's name in the active language (main thread).
QString displayName(AnnotationTool tool);
// Name of the icon shown on the tool's button.
QString sfSymbol(AnnotationTool tool);
// The one upper-case letter that switches the editor to the tool.
QString shortcutKey(AnnotationTool tool);
// Whether a click on empty canvas with this tool goes back to the select tool.
bool resetsToSelectOnEmptyClick(AnnotationTool tool);

} // namespace quillora
