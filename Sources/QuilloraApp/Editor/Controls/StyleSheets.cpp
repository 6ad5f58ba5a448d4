/*
 * Builds colour strings for Qt style sheets and applies finished sheets. gradient runs from the
 * top left corner to the bottom right, writing both theme colours through css, so their alpha is
 * kept.
 */
#include "Editor/Controls/StyleSheets.h"

#include "Theme/QuilloraTheme.h"

#include <QWidget>

namespace quillora::StyleSheets {

void setIfChanged(QWidget& widget, const QString& sheet)
{
    if (widget.styleSheet() != sheet)
        widget.setStyleSheet(sheet);
}

QString css(const QColor& colour)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QString gradient()
{
    return QStringLiteral("qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %1,stop:1 %2)")
        .arg(css(QuilloraTheme::accentColor()), css(QuilloraTheme::popColor()));
}

} // namespace quillora::StyleSheets
