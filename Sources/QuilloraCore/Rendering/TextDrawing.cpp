#include "Rendering/TextDrawing.h"

#include "Localization/Fonts.h"
#include "Rendering/Pens.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <optional>

namespace quillora::TextDrawing {

namespace {

// QTextLayout breaks lines only at U+2028; a comment typed with Return holds line feeds (or CR LF
// when pasted from elsewhere).
QString withLineSeparators(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    lines.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return lines;
}

// Lays the text out into `layout`; returns the height of the laid-out lines.
double layOut(QTextLayout& layout, std::optional<double> wrapWidth, double extraLineSpacing)
{
    QTextOption option;
    option.setWrapMode(wrapWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (!first)
            y += extraLineSpacing;
        first = false;
        line.setLeadingIncluded(true);
        if (wrapWidth)
            line.setLineWidth(*wrapWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

void drawLines(QPainter& painter, const QStringList& lines, const QFont& font, QPointF topLeft, const QColor& color)
{
    const double spacing = Fonts::metrics(font).lineSpacing();
    painter.save();
    painter.setPen(Pens::make(color, 1));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        QTextLayout layout(lines[i], font, Fonts::referenceDevice());
        layOut(layout, std::nullopt, 0);
        // A line's box is ascent + descent high: its top is the top of the line.
        layout.draw(&painter, QPointF(topLeft.x(), topLeft.y() + double(i) * spacing));
    }
    painter.restore();
}

double wrappedHeight(const QString& text, const QFont& font, double width, double extraLineSpacing)
{
    QTextLayout layout(withLineSeparators(text), font, Fonts::referenceDevice());
    return layOut(layout, std::max(width, 1.0), extraLineSpacing);
}

void drawWrapped(QPainter& painter, const QString& text, const QFont& font, QPointF topLeft, double width,
                 double extraLineSpacing, const QColor& color)
{
    QTextLayout layout(withLineSeparators(text), font, Fonts::referenceDevice());
    layOut(layout, std::max(width, 1.0), extraLineSpacing);
    painter.save();
    painter.setPen(Pens::make(color, 1));
    layout.draw(&painter, topLeft);
    painter.restore();
}

} // namespace quillora::TextDrawing
