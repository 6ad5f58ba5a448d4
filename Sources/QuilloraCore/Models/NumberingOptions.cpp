/*
 * Holds the numbering settings of pins and derives labels and badge measurements from them. The
 * constructor clamps its arguments, but fromJson fills the fields directly and keeps stored values
 * as they are. For that reason label(), resolvedDiameter() and resolvedFontSize() each cope with
 * out-of-range values when called. A custom diameter, when present, takes the place of the preset
 * in both measurements.
 */
#include "Models/NumberingOptions.h"

#include "Models/JsonObjectReader.h"
#include "Models/ModelJson.h"
#include "Support/Numeric.h"

#include <QHashFunctions>
#include <QJsonObject>

#include <cmath>

namespace quillora {

namespace {

constexpr double kMinDiameter = 16;
constexpr double kMaxDiameter = 80;

} // namespace

// A start number of 0 becomes 1 and 1200 becomes 999.
NumberingOptions::NumberingOptions(NumberingStyle style_, std::int64_t startNumber_, PinBadgeShape badgeShape_,
                                   PinBadgeSize badgeSize_, std::optional<double> customBadgeDiameter_,
                                   bool includeComments_, bool showWhiteOutline_)
    : style(style_)
    , startNumber(startNumber_ < 1 ? 1 : (startNumber_ > 999 ? 999 : startNumber_))
    , badgeShape(badgeShape_)
    , badgeSize(badgeSize_)
    , includeComments(includeComments_)
    , showWhiteOutline(showWhiteOutline_)
{
    if (customBadgeDiameter_)
        customBadgeDiameter = Numeric::clamp(*customBadgeDiameter_, kMinDiameter, kMaxDiameter);
}

QString NumberingOptions::label(std::int64_t zeroBasedIndex) const
{
    // With start number 5, index 2 gives 7, which is "G" in uppercase letters; a negative index
    // counts as 0.
    const std::int64_t index = zeroBasedIndex < 0 ? 0 : zeroBasedIndex;
    // A stored start number may be anything, so the sum saturates instead of overflowing.
    return format(style, Numeric::saturatingAdd(index, startNumber));
}

double NumberingOptions::resolvedDiameter() const
{
    if (!customBadgeDiameter)
        return diameter(badgeSize);
    const double d = *customBadgeDiameter;
    // std::min and std::max would let NaN through here, so it is given the largest diameter
    // explicitly.
    if (std::isnan(d))
        return kMaxDiameter;
    return std::max(std::min(d, kMaxDiameter), kMinDiameter);
}

double NumberingOptions::resolvedFontSize() const
{
    if (!customBadgeDiameter)
        return fontSize(badgeSize);
    const double d = *customBadgeDiameter;
    // A custom diameter of 30 gives 15.9, rounded to 16, the same as the medium preset. NaN fails
    // the comparison and gets 42, matching the 80 that resolvedDiameter() returns for it.
    const double size = d < kMaxDiameter ? Numeric::roundHalfAwayFromZero(std::max(d, kMinDiameter) * 0.53) : 42;
    // The floor matters for small badges: a diameter of 16 gives 8.48, rounded to 8, and is raised
    // to 10.
    return std::max(size, 10.0);
}

QJsonValue NumberingOptions::toJson() const
{
    QJsonObject object{
        {QStringLiteral("style"), rawValue(style)},           {QStringLiteral("startNumber"), qint64(startNumber)},
        {QStringLiteral("badgeShape"), rawValue(badgeShape)}, {QStringLiteral("badgeSize"), rawValue(badgeSize)},
        {QStringLiteral("includeComments"), includeComments}, {QStringLiteral("showWhiteOutline"), showWhiteOutline},
    };
    // Leaving the key out is how "no custom diameter" is stored; optionalNumber() reads it back as
    // none.
    if (customBadgeDiameter)
        object.insert(QStringLiteral("customBadgeDiameter"), *customBadgeDiameter);
    return object;
}

Expected<NumberingOptions> NumberingOptions::fromJson(const QJsonValue& json)
{
    JsonObjectReader reader(json, QStringLiteral("NumberingOptions"));
    // Starting from the default constructor bypasses the clamping one, so a stored start number of
    // 5000 survives being read and written again.
    NumberingOptions options;
    options.style = reader.enumeration(QStringLiteral("style"), fromRawValue<NumberingStyle>);
    // The fallback of 1 is used only after a failure, when the options are discarded below; a
    // missing startNumber is an error.
    options.startNumber =
        reader.value(QStringLiteral("startNumber"), ModelJson::wholeNumberFromJson).value_or(std::int64_t(1));
    options.badgeShape = reader.enumeration(QStringLiteral("badgeShape"), fromRawValue<PinBadgeShape>);
    options.badgeSize = reader.enumeration(QStringLiteral("badgeSize"), fromRawValue<PinBadgeSize>);
    options.customBadgeDiameter = reader.optionalNumber(QStringLiteral("customBadgeDiameter"));
    options.includeComments = reader.boolean(QStringLiteral("includeComments"));
    options.showWhiteOutline = reader.boolean(QStringLiteral("showWhiteOutline"));
    // One check covers all the reads above, and must precede the return so that placeholders never
    // leave this function.
    if (reader.failed())
        return *reader.error();
    return options;
}

std::size_t qHash(const NumberingOptions& options, std::size_t seed)
{
    // The enumerations hash by their raw strings; the diameter as absent or present with a value.
    const double diameter = options.customBadgeDiameter.value_or(0);
    // The presence flag tells no diameter from a stored 0, and turning -0.0 into 0.0 keeps equal
    // options hashing alike.
    return qHashMulti(seed, rawValue(options.style), qint64(options.startNumber), rawValue(options.badgeShape),
                      rawValue(options.badgeSize), options.customBadgeDiameter.has_value(),
                      diameter == 0 ? 0.0 : diameter, options.includeComments, options.showWhiteOutline);
}

} // namespace quillora
