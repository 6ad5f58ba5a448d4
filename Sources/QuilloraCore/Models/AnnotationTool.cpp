#include "Models/AnnotationTool.h"

#include "Localization/L10n.h"

namespace quillora {

namespace {

struct ToolInfo {
    AnnotationTool tool;
    const char* name;
    L10nKey key;
    const char* symbol;
    const char* shortcut;
};

// One row per case, looked up by case so that a reordering of the enumeration cannot shift texts.
constexpr ToolInfo kTools[] = {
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

const ToolInfo& info(AnnotationTool tool)
{
    for (const ToolInfo& row : kTools)
        if (row.tool == tool)
            return row;
    return kTools[0];
}

} // namespace

QString rawValue(AnnotationTool tool)
{
    return QLatin1String(info(tool).name);
}

std::optional<AnnotationTool> annotationToolFromRawValue(const QString& text)
{
    for (const ToolInfo& row : kTools)
        if (text == QLatin1String(row.name))
            return row.tool;
    return std::nullopt;
}

L10nKey l10nKey(AnnotationTool tool)
{
    return info(tool).key;
}

QString displayName(AnnotationTool tool)
{
    return L10n::t(l10nKey(tool));
}

QString sfSymbol(AnnotationTool tool)
{
    return QLatin1String(info(tool).symbol);
}

QString shortcutKey(AnnotationTool tool)
{
    return QLatin1String(info(tool).shortcut);
}

bool resetsToSelectOnEmptyClick(AnnotationTool tool)
{
    return tool != AnnotationTool::select && tool != AnnotationTool::numberedPin;
}

} // namespace quillora
