#pragma once

#include <QSizeF>

namespace quillora {

// A width and height in logical points (or pixels where stated). Compares exactly.
struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}

    friend constexpr bool operator==(const Size&, const Size&) = default;
    constexpr Size operator*(double f) const { return {width * f, height * f}; }

    QSizeF toQt() const { return {width, height}; }
    static Size fromQt(const QSizeF& s) { return {s.width(), s.height()}; }
};

} // namespace quillora
