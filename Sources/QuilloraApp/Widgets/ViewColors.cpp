#include "Widgets/ViewColors.h"

#include <QWidget>

namespace quillora::ViewColors {

void setTextColor(QWidget* widget, const QColor& color)
{
    // A style sheet of its own rather than a palette: a parent's style sheet changing re-polishes
    // the widget and would put an explicit palette back to an earlier one.
    const QString sheet = QStringLiteral("color:rgba(%1,%2,%3,%4);")
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue())
                              .arg(color.alpha());
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace quillora::ViewColors
