/*
 * Builds, stores, reads and hashes the style values of an item. The constructor clamps
 * redactStrength, while fromJson assigns the fields of a default style directly, so a stored 5
 * stays 5 where the constructor would make it 2.5. The hash must agree with the defaulted
 * equality: equal styles have to hash alike. A new field needs adding to toJson and fromJson by
 * hand, or it is lost when a style is saved and loaded.
 */
#include "Models/AnnotationStyle.h"

#include "Models/JsonObjectReader.h"
#include "Support/Numeric.h"

#include <QHashFunctions>
#include <QJsonObject>

namespace quillora {

AnnotationStyle::AnnotationStyle(ColorRGBA color_, double lineWidth_, double fontSize_, bool filled_,
                                 bool hasBackground_, double opacity_, double redactStrength_)
    : color(color_)
    , lineWidth(lineWidth_)
    , fontSize(fontSize_)
    , filled(filled_)
    , hasBackground(hasBackground_)
    , opacity(opacity_)
    , redactStrength(Numeric::clamp(redactStrength_, 0.4, 2.5))
{
}

QJsonValue AnnotationStyle::toJson() const
{
    return QJsonObject{
        {QStringLiteral("color"), color.toJson()},
        {QStringLiteral("lineWidth"), lineWidth},
        {QStringLiteral("fontSize"), fontSize},
        {QStringLiteral("filled"), filled},
        {QStringLiteral("hasBackground"), hasBackground},
        {QStringLiteral("opacity"), opacity},
        {QStringLiteral("redactStrength"), redactStrength},
    };
}

Expected<AnnotationStyle> AnnotationStyle::fromJson(const QJsonValue& json)
{
    // Every key is optional; present values are taken as stored (no clamping).
    JsonObjectReader reader(json, QStringLiteral("AnnotationStyle"));
    // The member defaults serve as the fallback for each missing key below.
    AnnotationStyle style;
    // The colour has its own parser and is read through value(), so absence is tested first; the
    // other fields use readers that accept a missing key.
    if (!reader.isAbsent(QStringLiteral("color")))
        style.color = reader.value(QStringLiteral("color"), ColorRGBA::fromJson).value_or(style.color);
    style.lineWidth = reader.optionalNumber(QStringLiteral("lineWidth")).value_or(style.lineWidth);
    style.fontSize = reader.optionalNumber(QStringLiteral("fontSize")).value_or(style.fontSize);
    style.filled = reader.optionalBoolean(QStringLiteral("filled")).value_or(style.filled);
    style.hasBackground = reader.optionalBoolean(QStringLiteral("hasBackground")).value_or(style.hasBackground);
    style.opacity = reader.optionalNumber(QStringLiteral("opacity")).value_or(style.opacity);
    style.redactStrength = reader.optionalNumber(QStringLiteral("redactStrength")).value_or(style.redactStrength);
    // One check after all the reads is enough because the reader remembers a failure. The style is
    // then dropped, even where other fields were read well.
    if (reader.failed())
        return *reader.error();
    return style;
}

std::size_t qHash(const AnnotationStyle& style, std::size_t seed)
{
    // +0.0 and -0.0 compare equal, so they must hash alike.
    auto normal = [](double v) { return v == 0 ? 0.0 : v; };
    return qHashMulti(seed, qHash(style.color), normal(style.lineWidth), normal(style.fontSize), style.filled,
                      style.hasBackground, normal(style.opacity), normal(style.redactStrength));
}

} // namespace quillora
