#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace quillora::StyleSheets {

// Sets the sheet only when it differs: an equal sheet would still restyle the widget and send
// it a palette change, which the views answer by refreshing.
void setIfChanged(QWidget& widget, const QString& sheet);
// A colour as a style-sheet rgba() value.
QString css(const QColor& colour);
// The brand gradient as a style-sheet value.
QString gradient();

} // namespace quillora::StyleSheets
