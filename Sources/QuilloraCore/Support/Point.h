#pragma once

#include <QPointF>

namespace quillora {

// A position in logical points (or pixels where stated). Compares exactly, unlike QPointF.
struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}

    friend constexpr bool operator==(const Point&, const Point&) = default;
    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double f) const { return {x * f, y * f}; }

    QPointF toQt() const { return {x, y}; }
    static Point fromQt(const QPointF& p) { return {p.x(), p.y()}; }
};

} // namespace quillora
