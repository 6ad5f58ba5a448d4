/*
 * Keeps the last tool used in each toolbar group, so that a slot can go on showing it while a tool
 * from elsewhere is active.
 */
#include "Editor/Views/ToolMemory.h"

namespace quillora {

const QList<ToolGroup>& ToolMemory::groups()
{
    static const QList<ToolGroup> table = {
        {QStringLiteral("shapes"), {AnnotationTool::rectangle, AnnotationTool::ellipse, AnnotationTool::line}},
        {QStringLiteral("draw"), {AnnotationTool::highlighter, AnnotationTool::pen}},
        {QStringLiteral("focus"), {AnnotationTool::spotlight, AnnotationTool::magnifier}},
    };
    return table;
}

std::optional<ToolGroup> ToolMemory::groupOf(AnnotationTool tool)
{
    for (const ToolGroup& group : groups())
        if (group.members.contains(tool))
            return group;
    return std::nullopt;
}

void ToolMemory::remember(AnnotationTool tool)
{
    const std::optional<ToolGroup> group = groupOf(tool);
    if (!group)
        return;
    // The last branch takes whatever group is left, here "focus"; a fourth group would overwrite
    // that memory unless it gets a branch here and in the lookup below.
    if (group->slotID == QLatin1String("shapes"))
        m_lastShapeTool = tool;
    else if (group->slotID == QLatin1String("draw"))
        m_lastDrawTool = tool;
    else
        m_lastFocusTool = tool;
}

AnnotationTool ToolMemory::remembered(const QString& slotID) const
{
    if (slotID == QLatin1String("shapes"))
        return m_lastShapeTool;
    if (slotID == QLatin1String("draw"))
        return m_lastDrawTool;
    return m_lastFocusTool;
}

AnnotationTool ToolMemory::shown(const ToolGroup& group, AnnotationTool activeTool) const
{
    // With the pen active the "draw" slot shows the pen; with the rectangle active it shows the
    // remembered draw tool.
    return group.members.contains(activeTool) ? activeTool : remembered(group.slotID);
}

} // namespace quillora
