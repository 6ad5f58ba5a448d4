/*
 * Builds style-sheet text from the theme's colours and sets it on widgets. The strings hold the
 * colours as they were when built, so after a change of theme they must be built and set again.
 * The setters compare with the sheet already in place, so a repeat with equal colours leaves the
 * widget alone.
 */
#include "Widgets/StyleSheets.h"

#include "Theme/QuilloraTheme.h"

#include <QScrollBar>
#include <QWidget>

namespace quillora::StyleSheets {

void setIfChanged(QWidget& widget, const QString& sheet)
{
    if (widget.styleSheet() != sheet)
        widget.setStyleSheet(sheet);
}

QString css(const QColor& colour)
{
    // All four parts are written as integers from 0 to 255, so black with an alpha of 128 gives
    // rgba(0,0,0,128).
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QString gradient()
{
    // The coordinates are fractions of the painted box, so the gradient runs from its top left to
    // its bottom right.
    return QStringLiteral("qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %1,stop:1 %2)")
        .arg(css(QuilloraTheme::color(QuilloraTheme::ColorRole::accent)),
             css(QuilloraTheme::color(QuilloraTheme::ColorRole::pop)));
}

QString thinScrollBars()
{
    // The marker %1 stands in both handle rules, and the single arg() call fills both.
    return QStringLiteral("QScrollBar:vertical{width:8px;background:transparent;margin:2px;}"
                          "QScrollBar::handle:vertical{background:%1;border-radius:2px;min-height:24px;}"
                          "QScrollBar:horizontal{height:6px;background:transparent;}"
                          "QScrollBar::handle:horizontal{background:%1;border-radius:3px;min-width:24px;}"
                          "QScrollBar::add-line,QScrollBar::sub-line{width:0px;height:0px;}"
                          "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}")
        .arg(css(QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText)));
}

void setThinScrollBar(QScrollBar& bar)
{
    const QString sheet = thinScrollBars();
    // Returning here skips the font as well, which needs resetting only after a new sheet.
    if (bar.styleSheet() == sheet)
        return;
    bar.setStyleSheet(sheet);
    // A new sheet resolves the bar's font afresh from the application's; it inherits its view's again.
    bar.setFont(QFont());
}

} // namespace quillora::StyleSheets
