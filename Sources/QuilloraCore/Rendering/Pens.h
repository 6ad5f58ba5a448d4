#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>

namespace quillora::Pens {

// Every pen the renderers use: butt caps and mitred joins unless asked otherwise, a mitre longer
// than ten half-widths turning into a bevel (SvgMiterJoin: Qt's plain MiterJoin would cut the
// mitre off at the limit instead, leaving a spike at sharp corners such as a pin's tail).
inline QPen make(const QColor& color, double width, Qt::PenCapStyle cap = Qt::FlatCap,
                 Qt::PenJoinStyle join = Qt::SvgMiterJoin)
{
    QPen pen(QBrush(color), width, Qt::SolidLine, cap, join);
    pen.setMiterLimit(10);
    return pen;
}

} // namespace quillora::Pens
