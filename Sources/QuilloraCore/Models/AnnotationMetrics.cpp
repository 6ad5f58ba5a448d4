/*
 * Works out the sizes of drawn text, pin badges and arrows with stateless functions that build on
 * one another: pinBadgeSize measures the displayed label in pinLabelFont, and arrowShaftEnd scales
 * with arrowHeadLength. textSize measures just what it is given, so an empty text item gets its
 * placeholder's size only if the caller passes the content through displayedText first.
 */
#include "Models/AnnotationMetrics.h"

#include "Localization/Fonts.h"
#include "Localization/L10n.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quillora::AnnotationMetrics {

QFont textFont(double fontSize)
{
    return Fonts::make(fontSize, FontWeight::semibold);
}

QString displayedText(const QString& content)
{
    return content.isEmpty() ? L10n::resolve(L10nKey::canvasTextDefaultFallback) : content;
}

QStringList textLines(const QString& text)
{
    // The pair \r\n is tried first so that it counts as one break; otherwise "a\r\nb" would give
    // three lines with an empty one in the middle.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\r\\x{2028}\\x{2029}]"));
    return text.split(breaks);
}

Size textSize(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics = Fonts::metrics(font);
    // An empty text still yields one empty line, so the height is at least one line.
    const QStringList lines = textLines(text);
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // Lines follow each other at the font's line spacing; the last one is one line height tall.
    const double height = double(lines.size() - 1) * metrics.lineSpacing() + metrics.height();
    return Size(width, height);
}

QFont pinLabelFont(const NumberingOptions& options)
{
    return Fonts::make(options.resolvedFontSize(), FontWeight::bold, FontDesign::rounded);
}

QString pinDisplayedLabel(const std::optional<QString>& label)
{
    return label.value_or(QStringLiteral("1"));
}

Size pinBadgeSize(const std::optional<QString>& label, const NumberingOptions& options)
{
    const double d = options.resolvedDiameter();
    const double labelWidth = Fonts::measureLine(pinDisplayedLabel(label), pinLabelFont(options)).width();
    // With d = 24, a label 8 wide needs 22 and the badge stays 24 wide; a label 20 wide makes it
    // 34, giving 34 by 34 for a circle and 34 by 24 otherwise.
    const double width = std::max(d, labelWidth + 14);
    return Size(width, options.badgeShape == PinBadgeShape::circle ? width : d);
}

double arrowHeadLength(double lineWidth)
{
    return std::max(lineWidth * 4.2, 14.0);
}

Point arrowShaftEnd(Point start, Point end, const std::optional<Point>& controlPoint, double lineWidth)
{
    const Point from = controlPoint.value_or(start);
    const double angle = std::atan2(end.y - from.y, end.x - from.x);
    // At line width 4 the head is 16.8 long and back is 10.92, so a straight arrow from (0, 0) to
    // (100, 0) has its shaft end at x = 89.08.
    const double back = 0.65 * arrowHeadLength(lineWidth);
    return Point(end.x - back * std::cos(angle), end.y - back * std::sin(angle));
}

} // namespace quillora::AnnotationMetrics
