#pragma once

#include "Models/NumberingStyle.h"
#include "Models/PinBadgeShape.h"
#include "Models/PinBadgeSize.h"
#include "Support/Expected.h"

#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>

namespace quillora {

// The document-wide look and labelling of numbered pins.
struct NumberingOptions {
    NumberingStyle style = NumberingStyle::arabic;
    // The number the first pin shows. Held to 1...999 by the constructor only: a stored value
    // is kept as it is, so label arithmetic must cope with any 64-bit value.
    std::int64_t startNumber = 1;
    PinBadgeShape badgeShape = PinBadgeShape::circle;
    PinBadgeSize badgeSize = PinBadgeSize::medium;
    // Overrides badgeSize; held to 16...80 by the constructor, and wherever it is used.
    std::optional<double> customBadgeDiameter;
    bool includeComments = true;
    bool showWhiteOutline = true;

    NumberingOptions() = default;
    // Clamps startNumber to 1...999 and a present custom diameter to 16...80.
    NumberingOptions(NumberingStyle style, std::int64_t startNumber = 1,
                     PinBadgeShape badgeShape = PinBadgeShape::circle, PinBadgeSize badgeSize = PinBadgeSize::medium,
                     std::optional<double> customBadgeDiameter = std::nullopt, bool includeComments = true,
                     bool showWhiteOutline = true);

    friend bool operator==(const NumberingOptions&, const NumberingOptions&) = default;

    // The label of the pin at a zero-based index among the document's pins: the number
    // max(index, 0) + startNumber (saturating, then raised to 1) in this style.
    QString label(std::int64_t zeroBasedIndex) const;

    // Badge diameter in points: the custom one held to 16...80, else the preset's.
    double resolvedDiameter() const;
    // Label size in points that goes with resolvedDiameter().
    double resolvedFontSize() const;

    // Every key written; "customBadgeDiameter" only when set. The reader clamps nothing.
    QJsonValue toJson() const;
    static Expected<NumberingOptions> fromJson(const QJsonValue& json);
};

std::size_t qHash(const NumberingOptions& options, std::size_t seed = 0);

} // namespace quillora
