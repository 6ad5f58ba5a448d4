/*
 * Converts colours to hex text, QColor, JSON and hash values. Components are stored as given, so
 * each conversion deals with out-of-range values itself: hex and QColor output limit them, while
 * JSON carries them through unchanged in both directions. Reading back needs all four components
 * and reports the first bad one.
 */
#include "Models/ColorRGBA.h"

#include "Support/Numeric.h"

#include <QHashFunctions>
#include <QJsonObject>

#include <cmath>

namespace quillora {

namespace {

int channelByte(double component)
{
    // NaN has to be caught here, since std::max would pass it on and converting NaN to int is
    // undefined.
    if (component >= 1 || std::isnan(component))
        return 255;
    // For example 0.353 * 255 = 90.015, which gives 90, or 5A in the hex string.
    return int(Numeric::roundHalfAwayFromZero(std::max(component, 0.0) * 255));
}

double clamped(double component)
{
    return Numeric::clamp(component, 0, 1);
}

} // namespace

QString ColorRGBA::hexString() const
{
    return QString::asprintf("#%02X%02X%02X", channelByte(red), channelByte(green), channelByte(blue));
}

QColor ColorRGBA::toQColor() const
{
    return QColor::fromRgbF(float(clamped(red)), float(clamped(green)), float(clamped(blue)), float(clamped(alpha)));
}

QJsonValue ColorRGBA::toJson() const
{
    return QJsonObject{{QStringLiteral("alpha"), alpha},
                       {QStringLiteral("blue"), blue},
                       {QStringLiteral("green"), green},
                       {QStringLiteral("red"), red}};
}

Expected<ColorRGBA> ColorRGBA::fromJson(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    ColorRGBA color;
    const std::pair<const char*, double*> members[] = {
        {"red", &color.red}, {"green", &color.green}, {"blue", &color.blue}, {"alpha", &color.alpha}};
    // toObject() gives an empty object for any other kind of value, so without this check the
    // error would blame a missing "red" instead.
    if (!json.isObject())
        return Error(ErrorCode::typeMismatch, QStringLiteral("Expected a colour object."));
    for (const auto& [name, target] : members) {
        const QJsonValue value = object.value(QLatin1String(name));
        // A missing key reads as undefined, which is not a double, so it fails here too; alpha
        // gets no default of 1.
        if (!value.isDouble())
            return Error(ErrorCode::typeMismatch,
                         QStringLiteral("Missing or invalid colour component \"%1\".").arg(QLatin1String(name)));
        *target = value.toDouble();
    }
    return color;
}

const std::vector<ColorRGBA>& ColorRGBA::palette()
{
    // Built once on first use, so the returned reference stays valid between calls.
    // NamedColor::red is not among the swatches.
    static const std::vector<ColorRGBA> swatches{NamedColor::electricQuil, NamedColor::orange, NamedColor::yellow,
                                                 NamedColor::green,        NamedColor::blue,   NamedColor::purple,
                                                 NamedColor::quil,         NamedColor::black,  NamedColor::white};
    return swatches;
}

std::size_t qHash(const ColorRGBA& color, std::size_t seed)
{
    // +0.0 and -0.0 compare equal, so they must hash alike.
    auto normal = [](double v) { return v == 0 ? 0.0 : v; };
    return qHashMulti(seed, normal(color.red), normal(color.green), normal(color.blue), normal(color.alpha));
}

} // namespace quillora
