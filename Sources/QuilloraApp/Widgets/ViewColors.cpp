#include "Widgets/ViewColors.h"

#include <QWidget>

namespace quillora::ViewColors {

QColor secondaryText(const QPalette& palette)
{
    return palette.color(QPalette::PlaceholderText);
}

QColor systemGreen()
{
    return QColor(52, 199, 89);
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace quillora::ViewColors
