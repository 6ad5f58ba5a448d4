#pragma once

#include "Models/AnnotationTool.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillora {

// The palette's grouped slots and the member each shows when none of its members is active: the
// one used last, whatever chose it.
struct ToolGroup {
    QString slotID;
    QList<AnnotationTool> members;
};

class ToolMemory {
public:
    // shapes (rectangle, ellipse, line), draw (highlighter, pen), focus (spotlight, magnifier).
    static const QList<ToolGroup>& groups();
    static std::optional<ToolGroup> groupOf(AnnotationTool tool);

    // A member of a group becomes that group's remembered tool; other tools change nothing.
    void remember(AnnotationTool tool);
    AnnotationTool remembered(const QString& slotID) const;
    // The tool a group's slot shows: the active tool when it is a member, else the remembered one.
    AnnotationTool shown(const ToolGroup& group, AnnotationTool activeTool) const;

private:
    AnnotationTool m_lastShapeTool = AnnotationTool::rectangle;
    AnnotationTool m_lastDrawTool = AnnotationTool::highlighter;
    AnnotationTool m_lastFocusTool = AnnotationTool::spotlight;
};

} // namespace quillora
