#pragma once

#include "Localization/L10n.h"
#include "Support/EnumNameTable.h"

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
struct Row {
    AnnotationTool value;
    const char* name;
    L10nKey key;
    const char* symbol;
    const char* shortcut;
};
inline constexpr Row table[] = {
    {AnnotationTool::select, "select", L10nKey::toolSelect, "cursorarrow", "V"},
    {AnnotationTool::numberedPin, "numberedPin", L10nKey::toolNumberedPin, "1.circle.fill", "N"},
    {AnnotationTool::arrow, "arrow", L10nKey::toolArrow, "arrow.up.right", "A"},
    {AnnotationTool::rectangle, "rectangle", L10nKey::toolRectangle, "rectangle", "R"},
    {AnnotationTool::ellipse, "ellipse", L10nKey::toolEllipse, "circle", "O"},
    {AnnotationTool::line, "line", L10nKey::toolLine, "line.diagonal", "L"},
    {AnnotationTool::text, "text", L10nKey::toolText, "textformat", "T"},
    {AnnotationTool::highlighter, "highlighter", L10nKey::toolHighlighter, "highlighter", "H"},
    {AnnotationTool::pen, "pen", L10nKey::toolPen, "scribble.variable", "P"},
    {AnnotationTool::redact, "redact", L10nKey::toolRedact, "eye.slash", "B"},
    {AnnotationTool::spotlight, "spotlight", L10nKey::toolSpotlight, "viewfinder.circle", "S"},
    {AnnotationTool::magnifier, "magnifier", L10nKey::toolMagnifier, "plus.magnifyingglass", "Z"},
    {AnnotationTool::crop, "crop", L10nKey::toolCrop, "crop", "C"},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace AnnotationTools

template <>
struct NameTableOf<AnnotationTool> {
    static constexpr const auto& rows = AnnotationTools::table;
};

// Name of the icon shown on the tool's button.
QString sfSymbol(AnnotationTool tool);
// The one upper-case letter that switches the editor to the tool.
QString shortcutKey(AnnotationTool tool);
// Whether a click on empty canvas with this tool goes back to the select tool.
bool resetsToSelectOnEmptyClick(AnnotationTool tool);

} // namespace quillora
