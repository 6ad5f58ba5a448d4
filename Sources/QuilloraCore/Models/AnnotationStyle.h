#pragma once

#include "Models/ColorRGBA.h"
#include "Support/Expected.h"

#include <QJsonValue>

namespace quillora {

// How an item looks; each kind reads only some of the fields.
struct AnnotationStyle {
    ColorRGBA color = NamedColor::electricQuil;
    double lineWidth = 4;
    double fontSize = 18;
    bool filled = false;
    bool hasBackground = true;
    double opacity = 1;
    // Strength factor of pixelation and blur; the constructor holds it to 0.4...2.5, a stored
    // value is kept as it is.
    double redactStrength = 1;

    AnnotationStyle() = default;
    // Stores the values unchanged except redactStrength, which is clamped to 0.4...2.5.
    explicit AnnotationStyle(ColorRGBA color, double lineWidth = 4, double fontSize = 18, bool filled = false,
                             bool hasBackground = true, double opacity = 1, double redactStrength = 1);

    friend bool operator==(const AnnotationStyle&, const AnnotationStyle&) = default;

    // All seven keys written; every key optional on read (missing or null takes the default).
    QJsonValue toJson() const;
    static Expected<AnnotationStyle> fromJson(const QJsonValue& json);
};

// Combines the seven fields in order; +0 and -0 hash alike.
std::size_t qHash(const AnnotationStyle& style, std::size_t seed = 0);

} // namespace quillora
