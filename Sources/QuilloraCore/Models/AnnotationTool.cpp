/*
 * Looks up a tool's icon and shortcut in AnnotationTools::table, and tells which tools give way to
 * select after a click on empty canvas.
 */
#include "Models/AnnotationTool.h"

#include "Localization/L10n.h"

namespace quillora {

QString sfSymbol(AnnotationTool tool)
{
    return QLatin1String(EnumNameTable::rowOf(AnnotationTools::table, tool).symbol);
}

QString shortcutKey(AnnotationTool tool)
{
    return QLatin1String(EnumNameTable::rowOf(AnnotationTools::table, tool).shortcut);
}

bool resetsToSelectOnEmptyClick(AnnotationTool tool)
{
    return tool != AnnotationTool::select && tool != AnnotationTool::numberedPin;
}

} // namespace quillora
