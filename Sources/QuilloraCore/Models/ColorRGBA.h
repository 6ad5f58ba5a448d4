#pragma once

#include "Support/Expected.h"

#include <QColor>
#include <QJsonValue>
#include <QString>

#include <vector>

namespace quillora {

// An sRGB colour with components nominally in 0...1, stored unclamped.
struct ColorRGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    friend bool operator==(const ColorRGBA&, const ColorRGBA&) = default;

    // "#RRGGBB"; alpha ignored, components of 1 or more (and NaN) give FF, negatives 00.
    QString hexString() const;
    // Clamped into 0...1 (QColor::fromRgbF does not clamp by itself).
    QColor toQColor() const;

    // {"alpha","blue","green","red"}: all four numbers required.
    QJsonValue toJson() const;
    static Expected<ColorRGBA> fromJson(const QJsonValue& json);

    // The editor's nine swatches: electricQuil, orange, yellow, green, blue, purple, quil, black, white.
    static const std::vector<ColorRGBA>& palette();
};

// The named colours (a namespace, since C++ cannot give a static member the name of a component).
namespace NamedColor {
inline constexpr ColorRGBA electricQuil{1, 0.176, 0.471, 1};
inline constexpr ColorRGBA red{0.94, 0.27, 0.27, 1};
inline constexpr ColorRGBA orange{1, 0.353, 0.212, 1};
inline constexpr ColorRGBA yellow{1, 0.788, 0.157, 1};
inline constexpr ColorRGBA green{0.063, 0.788, 0.494, 1};
inline constexpr ColorRGBA blue{0.184, 0.502, 1, 1};
inline constexpr ColorRGBA purple{0.576, 0.294, 1, 1};
inline constexpr ColorRGBA quil{1, 0.42, 0.663, 1};
inline constexpr ColorRGBA white{1, 1, 1, 1};
// A dark plum, not pure black.
inline constexpr ColorRGBA black{0.094, 0.063, 0.11, 1};
} // namespace NamedColor

std::size_t qHash(const ColorRGBA& color, std::size_t seed = 0);

} // namespace quillora
