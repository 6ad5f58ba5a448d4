#include "Models/AnnotationTool.h"

#include "Localization/L10n.h"

namespace quillora {

QString rawValue(AnnotationTool tool)
{
    return EnumNameTable::nameOf(AnnotationTools::table, tool);
}

std::optional<AnnotationTool> annotationToolFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(AnnotationTools::table, text);
}

L10nKey l10nKey(AnnotationTool tool)
{
    return EnumNameTable::keyOf(AnnotationTools::table, tool);
}

QString displayName(AnnotationTool tool)
{
    return L10n::t(l10nKey(tool));
}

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
