#pragma once

#include <QColor>
#include <QString>

class QScrollBar;
class QWidget;

namespace quillora::StyleSheets {

// Sets the sheet only when it differs: an equal sheet would still restyle the widget and send
// it a palette change, which the views answer by refreshing.
void setIfChanged(QWidget& widget, const QString& sheet);
// A colour as a style-sheet rgba() value.
QString css(const QColor& colour);
// The brand gradient as a style-sheet value.
QString gradient();
// Every scroll bar of ours: a thin rounded handle in the secondary colour over no track, without
// arrow buttons. A style sheet on a scrolled view would otherwise leave Qt's own bar half styled.
QString thinScrollBars();
// Gives a scrolled view's own bar that look, for views whose contents are better left to their own
// style than put under a sheet.
void setThinScrollBar(QScrollBar& bar);

} // namespace quillora::StyleSheets
