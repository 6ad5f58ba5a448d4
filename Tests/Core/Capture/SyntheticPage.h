#pragma once

#include <QImage>

#include <cstdint>

namespace quillora::test {

// A scrolling page as a screen region shows it: a fixed header, a window onto an endless column
// of text-like content (lines of glyph strokes on shaded paper, no two places alike), and a
// fixed footer. Pixels are computed, so pages of any length cost nothing to hold.
class SyntheticPage {
public:
    SyntheticPage(int width, int frameHeight, int headerRows, int footerRows, std::uint32_t seed = 1);

    int viewRows() const { return m_frameHeight - m_headerRows - m_footerRows; }

    // The region with the content scrolled so that content row `offset` is just below the header.
    QImage frame(int offset) const;
    // What a perfect stitch from offset `first` to offset `last` gives: the header, the content
    // from `first` to the bottom of the view at `last`, and the footer.
    QImage stitched(int first, int last) const;
    // A region of one colour, as while a page repaints.
    QImage flatFrame() const;

    // Content row y (any y >= 0) into a scan line of width pixels.
    void contentRow(int y, QRgb* out) const;

private:
    int paper(int x, int y) const;
    void headerRow(int y, QRgb* out) const;
    void footerRow(int y, QRgb* out) const;

    int m_width;
    int m_frameHeight;
    int m_headerRows;
    int m_footerRows;
    std::uint32_t m_seed;
};

// Index of the first row where a and b differ (compared as premultiplied ARGB), or -1 when
// they are equal in size and in every pixel; -2 when the sizes differ.
int firstDifferingRow(const QImage& a, const QImage& b);

} // namespace quillora::test
