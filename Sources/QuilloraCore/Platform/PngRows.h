#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

namespace quillora {

// The rows of an image as PNG stores them: 8-bit RGB when every pixel is opaque, else 8-bit RGBA
// with straight alpha, each row filtered with one of PNG's filter types.
class PngRows {
public:
    // PNG's filter types, and `adaptive`: each row takes the type whose output has the smallest sum
    // of magnitudes (the usual heuristic: best for unsmoothed text, poor for smoothed text on white).
    enum class Filter : std::uint8_t { none = 0, sub = 1, up = 2, average = 3, paeth = 4, adaptive = 5 };

    // How to store these rows: the filter, and whether the content is photographic (noise that no
    // match finder shortens: only Huffman coding pays) or screen-like (text and flat areas whose
    // repeats a thorough match search finds).
    struct Plan {
        Filter filter = Filter::none;
        bool photographic = false;
    };

    // Converts unusual pixel formats once; a null image gives null rows. The opacity check runs on
    // the rendering threads when `parallel`.
    explicit PngRows(const QImage& image, bool parallel = false);

    bool isNull() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    bool hasAlpha() const { return !m_opaque; }
    int bytesPerPixel() const { return m_opaque ? 3 : 4; }
    std::size_t rowBytes() const { return std::size_t(width()) * std::size_t(bytesPerPixel()); }
    // A filtered row: the filter type byte, then rowBytes() bytes.
    std::size_t filteredRowBytes() const { return rowBytes() + 1; }

    // Row y as PNG pixels (rowBytes() bytes). Safe to call from several threads at once.
    void readRow(int y, std::uint8_t* out) const;

    // Filters a row read by readRow(); previous is the row above (null for the first row).
    void filterRow(Filter filter, const std::uint8_t* row, const std::uint8_t* previous, std::uint8_t* out) const;

    // The filter that compresses this image best, judged by deflating a sample of its rows with each
    // candidate (one thread per candidate when threads > 1): flat screenshots favour no filter or
    // "up", photographs "average". A sample that shrinks less than a few times is photographic.
    Plan choosePlan(int threads = 1) const;

private:
    QImage m_image;
    bool m_opaque = true;
};

} // namespace quillora
