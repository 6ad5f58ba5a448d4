#pragma once

#include <QImage>

namespace quillora::test {

// A picture as an X11 grab of a 24-bit root gives it: Format_RGB32 with the fourth byte of every
// pixel 0. Nearly white, shading smoothly.
QImage zeroPaddedGrab(int width, int height);

// How far apart two images of the same size are, channel by channel (alpha included), both read
// as premultiplied ARGB: the largest difference and the mean one; 256 for both when the sizes
// differ.
struct ImageDifference {
    int largest = 0;
    double mean = 0;
};
ImageDifference difference(const QImage& a, const QImage& b);

} // namespace quillora::test
