#include "Widgets/ViewColors.h"

#include "Theme/QuilloraTheme.h"

#include <QWidget>

namespace quillora::ViewColors {

QColor secondaryText(const QPalette& palette)
{
    return palette.color(QPalette::PlaceholderText);
}

QColor systemGreen()
{
    return QuilloraTheme::color(QuilloraTheme::ColorRole::success);
}

QColor scrim(double opacity)
{
    return QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::scrim), opacity);
}

QColor onScrim(double opacity)
{
    return QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), opacity);
}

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
