#pragma once

#include "Models/RedactMode.h"
#include "Support/Expected.h"
#include "Support/Point.h"
#include "Support/Rect.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>
#include <variant>

namespace quillora {

// What an item is, with its geometry: one of eleven cases, each with its own payload.
// Coordinates are logical points of the image, top-left origin, y downwards; rectangles may be
// stored with negative sizes and are standardised where they are used.
struct AnnotationKind {
    // From start (tail) to end (head); with a control point the shaft is a quadratic curve.
    struct Arrow {
        Point start;
        Point end;
        std::optional<Point> controlPoint;
        friend bool operator==(const Arrow&, const Arrow&) = default;
    };
    struct Rectangle {
        Rect rect;
        double cornerRadius = 0;
        friend bool operator==(const Rectangle&, const Rectangle&) = default;
    };
    // Inscribed in rect.
    struct Ellipse {
        Rect rect;
        friend bool operator==(const Ellipse&, const Ellipse&) = default;
    };
    struct Line {
        Point start;
        Point end;
        friend bool operator==(const Line&, const Line&) = default;
    };
    // Drawn with its top-left corner at origin. Contents compare by canonical equivalence.
    struct Text {
        Point origin;
        QString content;
        friend bool operator==(const Text& a, const Text& b);
    };
    struct Freehand {
        QList<Point> points;
        bool isHighlighter = false;
        friend bool operator==(const Freehand&, const Freehand&) = default;
    };
    struct Redact {
        Rect rect;
        RedactMode mode = RedactMode::pixelate;
        friend bool operator==(const Redact&, const Redact&) = default;
    };
    // The area kept clear while the rest is dimmed at dimOpacity (0...1).
    struct Spotlight {
        Rect rect;
        bool isEllipse = false;
        double dimOpacity = 0;
        friend bool operator==(const Spotlight&, const Spotlight&) = default;
    };
    // A lens of radius points at center showing the image zoom times, sampled around
    // center + sourceOffset (center itself when absent).
    struct Magnifier {
        Point center;
        double radius = 0;
        double zoom = 1;
        std::optional<Point> sourceOffset;
        friend bool operator==(const Magnifier&, const Magnifier&) = default;
    };
    // Image file bytes (PNG) placed into rect; the bytes are implicitly shared between copies.
    struct ImageOverlay {
        Rect rect;
        QByteArray pngData;
        // A pasted picture can be megabytes: copies that share their bytes are equal unread.
        friend bool operator==(const ImageOverlay& a, const ImageOverlay& b)
        {
            return a.rect == b.rect && (a.pngData.isSharedWith(b.pngData) || a.pngData == b.pngData);
        }
    };
    // A badge centred on position, pointing at anchorPoint when present. Its label is not
    // stored: it follows from the pin's place among the document's pins. Comments compare by
    // canonical equivalence.
    struct NumberedPin {
        Point position;
        std::optional<Point> anchorPoint;
        QString comment;
        friend bool operator==(const NumberedPin& a, const NumberedPin& b);
    };

    // The alternatives in case order; Case values are their indices.
    using Payload = std::variant<Arrow, Rectangle, Ellipse, Line, Text, Freehand, Redact, Spotlight, Magnifier,
                                 ImageOverlay, NumberedPin>;
    enum class Case {
        arrow,
        rectangle,
        ellipse,
        line,
        text,
        freehand,
        redact,
        spotlight,
        magnifier,
        imageOverlay,
        numberedPin,
    };
    static constexpr int caseCount = 11;

    Payload payload;

    template <typename T, typename = std::enable_if_t<std::is_constructible_v<Payload, T&&>>>
    AnnotationKind(T&& value) : payload(std::forward<T>(value))
    {
    }

    Case kindCase() const { return static_cast<Case>(payload.index()); }

    template <typename T>
    bool is() const
    {
        return std::holds_alternative<T>(payload);
    }
    // The payload when it is of type T, else null.
    template <typename T>
    const T* as() const
    {
        return std::get_if<T>(&payload);
    }
    template <typename T>
    T* as()
    {
        return std::get_if<T>(&payload);
    }

    friend bool operator==(const AnnotationKind&, const AnnotationKind&) = default;

    // {"<case>": {payload}}: exactly one member; absent optional payload values are left out.
    QJsonValue toJson() const;
    // Fails unless exactly one key names a case ("Invalid number of keys found, expected one.");
    // keys that name no case are ignored, as are unknown payload members.
    static Expected<AnnotationKind> fromJson(const QJsonValue& json);
};

// The case name ("arrow", "imageOverlay", ...), the key of the stored kind object.
QString rawValue(AnnotationKind::Case kindCase);
std::optional<AnnotationKind::Case> annotationKindCaseFromRawValue(const QString& text);

} // namespace quillora
