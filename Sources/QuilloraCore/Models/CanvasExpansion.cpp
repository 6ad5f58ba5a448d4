/*
 * Keeps the margins around an image, derives the enlarged canvas from them and converts them to
 * and from JSON. The constructor passes each margin through margin(), whereas fromJson sets the
 * fields directly, so isEmpty and expandedRect may also meet negative values.
 */
#include "Models/CanvasExpansion.h"

#include "Models/JsonObjectReader.h"

#include <QJsonObject>

namespace quillora {

namespace {

// Negative and NaN margins become 0.
double margin(double value)
{
    // A comparison with NaN is false, so NaN falls to the 0 branch without a test of its own.
    return value > 0 ? value : 0;
}

} // namespace

CanvasExpansion::CanvasExpansion(double top_, double left_, double bottom_, double right_, CanvasExpansionFill fill_)
    : top(margin(top_))
    , left(margin(left_))
    , bottom(margin(bottom_))
    , right(margin(right_))
    , fill(fill_)
{
}

bool CanvasExpansion::isEmpty() const
{
    return top <= 0.5 && left <= 0.5 && bottom <= 0.5 && right <= 0.5;
}

Rect CanvasExpansion::expandedRect(Size imageSize) const
{
    // The image keeps its top-left corner at (0, 0), so the canvas starts at negative coordinates.
    // A 100 by 50 image with top 10, left 20, bottom 0 and right 5 gives origin (-20, -10) and
    // size 125 by 60.
    return Rect(-left, -top, imageSize.width + left + right, imageSize.height + top + bottom);
}

QJsonValue CanvasExpansion::toJson() const
{
    return QJsonObject{
        {QStringLiteral("top"), top},     {QStringLiteral("left"), left},           {QStringLiteral("bottom"), bottom},
        {QStringLiteral("right"), right}, {QStringLiteral("fill"), rawValue(fill)},
    };
}

Expected<CanvasExpansion> CanvasExpansion::fromJson(const QJsonValue& json)
{
    JsonObjectReader reader(json, QStringLiteral("CanvasExpansion"));
    CanvasExpansion expansion;
    expansion.top = reader.number(QStringLiteral("top"));
    expansion.left = reader.number(QStringLiteral("left"));
    expansion.bottom = reader.number(QStringLiteral("bottom"));
    expansion.right = reader.number(QStringLiteral("right"));
    expansion.fill = reader.enumeration(QStringLiteral("fill"), fromRawValue<CanvasExpansionFill>);
    if (reader.failed())
        return *reader.error();
    return expansion;
}

} // namespace quillora
