/*
 * Rectangle arithmetic on an origin and a size that may be negative. Edges, containment, union and
 * intersection first go through standardized(), so a rectangle dragged backwards behaves like its
 * forward twin. The null rectangle is marked by an infinite origin, and the operations test for it
 * before they calculate.
 */
#include "Support/Rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillora {

// Distinct from the default rectangle, which is a zero-size point at (0, 0) and not null.
Rect Rect::null()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    return Rect(inf, inf, 0, 0);
}

Rect Rect::fromPoints(Point a, Point b)
{
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool Rect::isNull() const
{
    return std::isinf(origin.x) || std::isinf(origin.y);
}

bool Rect::isEmpty() const
{
    return isNull() || size.width == 0 || size.height == 0;
}

// Moves the origin to the minimum corner: x 10 with width -4 becomes x 6 with width 4.
Rect Rect::standardized() const
{
    if (isNull())
        return *this;
    Rect r = *this;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

double Rect::minX() const
{
    return standardized().origin.x;
}
double Rect::minY() const
{
    return standardized().origin.y;
}
double Rect::maxX() const
{
    const Rect r = standardized();
    return r.origin.x + r.size.width;
}
double Rect::maxY() const
{
    const Rect r = standardized();
    return r.origin.y + r.size.height;
}
double Rect::midX() const
{
    const Rect r = standardized();
    return r.origin.x + r.size.width / 2;
}
double Rect::midY() const
{
    const Rect r = standardized();
    return r.origin.y + r.size.height / 2;
}
double Rect::width() const
{
    return std::abs(size.width);
}
double Rect::height() const
{
    return std::abs(size.height);
}

bool Rect::contains(Point p) const
{
    if (isEmpty())
        return false;
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& r) const
{
    if (isNull() || r.isNull())
        return false;
    // The far edges are compared inclusively, unlike for points: (0, 0, 10, 10) contains the
    // zero-size rectangle at (10, 10) but not the point there.
    return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const
{
    // Rectangles that only touch do intersect, since their shared edge is a zero-size result and
    // not null.
    return !intersected(r).isNull();
}

Rect Rect::united(const Rect& r) const
{
    // Null is the neutral element here, whereas a zero-size rectangle still stretches the union.
    if (isNull())
        return r.standardized();
    if (r.isNull())
        return standardized();
    const double x0 = std::min(minX(), r.minX());
    const double y0 = std::min(minY(), r.minY());
    const double x1 = std::max(maxX(), r.maxX());
    const double y1 = std::max(maxY(), r.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::intersected(const Rect& r) const
{
    if (isNull() || r.isNull())
        return null();
    const double x0 = std::max(minX(), r.minX());
    const double y0 = std::max(minY(), r.minY());
    const double x1 = std::min(maxX(), r.maxX());
    const double y1 = std::min(maxY(), r.maxY());
    // Strict comparison keeps touching edges: spans 0 to 10 and 10 to 15 give x 10 with width 0.
    if (x1 < x0 || y1 < y0)
        return null();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::insetBy(double dx, double dy) const
{
    if (isNull())
        return *this;
    const Rect s = standardized();
    // Negative insets grow the rectangle. A width of 10 inset by 5 leaves a line of width 0; inset
    // by 6 it would be -2, so the result is null.
    const Rect r(s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy);
    if (r.size.width < 0 || r.size.height < 0)
        return null();
    return r;
}

Rect Rect::offsetBy(double dx, double dy) const
{
    if (isNull())
        return *this;
    return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
}

Rect Rect::scaled(double factor) const
{
    // Without this, a factor of 0 would turn the infinite origin into NaN, which no longer reads
    // as null.
    if (isNull())
        return *this;
    return Rect(origin.x * factor, origin.y * factor, size.width * factor, size.height * factor);
}

QRectF Rect::toQt() const
{
    const Rect s = standardized();
    return QRectF(s.origin.x, s.origin.y, s.size.width, s.size.height);
}

Rect Rect::fromQt(const QRectF& r)
{
    return Rect(r.x(), r.y(), r.width(), r.height());
}

} // namespace quillora
