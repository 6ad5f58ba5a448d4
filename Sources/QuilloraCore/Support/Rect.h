#pragma once

#include "Support/Point.h"
#include "Support/Size.h"

#include <QRectF>

namespace quillora {

// A rectangle with the semantics the geometry code relies on: exact equality, standardisation
// of negative sizes, half-open containment, a distinguished null rectangle (the result of an
// empty intersection or of an inset larger than the rectangle), and union and intersection that
// keep zero-size rectangles (a point or a line still counts).
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    static Rect null();
    static Rect fromPoints(Point a, Point b);

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    bool isNull() const;
    // True for the null rectangle and for any rectangle without area.
    bool isEmpty() const;

    Rect standardized() const;
    double minX() const;
    double minY() const;
    double maxX() const;
    double maxY() const;
    double midX() const;
    double midY() const;
    double width() const;
    double height() const;
    Point center() const { return {midX(), midY()}; }

    // Half-open: the minimum edges are inside, the maximum edges are not.
    bool contains(Point p) const;
    bool contains(const Rect& r) const;
    bool intersects(const Rect& r) const;

    Rect united(const Rect& r) const;
    Rect intersected(const Rect& r) const;
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;
    Rect scaled(double factor) const;

    QRectF toQt() const;
    static Rect fromQt(const QRectF& r);
};

} // namespace quillora
