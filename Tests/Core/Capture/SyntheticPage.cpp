/*
 * Draws a synthetic scrolling page whose pixels are a pure function of seed, position and page
 * size, so the same content row looks identical in whichever image it appears. Both frame() and
 * stitched() build their images row by row from the same three row painters and differ only in how
 * an image row maps to a content row. A stitch of several frames can therefore be compared exactly
 * with the expected image, and firstDifferingRow() reports where the two part.
 */
#include "SyntheticPage.h"

#include <algorithm>
#include <cstring>

namespace quillora::test {

namespace {

// Each shift-xor and each multiplication by an odd constant is reversible modulo 2^32, so
// different inputs never collide here. Zero maps to zero, which is why hash() adds constants
// before mixing.
std::uint32_t mix(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// The arguments are scrambled differently, so swapping line and column gives another value.
// Callers add 1000, 2000 and so on to the last argument to keep their draws apart.
std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    return mix(a * 0x9e3779b9u ^ mix(b + 0x632be5abu) ^ mix(c * 0x85ebca6bu + 0x1b873593u));
}

QRgb grey(int value)
{
    return qRgb(value, value, value);
}

// Ink falls in rows 2 to 10 of a line at most, leaving bare paper between lines.
constexpr int lineRows = 14;

} // namespace

// Paper shading: value noise on an 8 x 8 px lattice, bilinear between knots. Neighbouring rows
// are alike, as on a real page, while rows far apart never are, so no two content rows at
// different places match and a fixed row is told from a moving one.
int SyntheticPage::paper(int x, int y) const
{
    // A knot lies in -12..12 and depends only on its lattice position, so adjoining cells agree on
    // their shared edge.
    const auto knot = [&](int i, int j) {
        return int(hash(m_seed, std::uint32_t(j), std::uint32_t(i) + 3000) % 25) - 12;
    };
    const int i = x >> 3;
    const int j = y >> 3;
    // The weights sum to 8 in each direction, hence the division by 64. With 8 at both left knots,
    // -8 at both right ones and fx = 2, top and bottom are 32 and the result is 4.
    const int fx = x & 7;
    const int fy = y & 7;
    const int top = knot(i, j) * (8 - fx) + knot(i + 1, j) * fx;
    const int bottom = knot(i, j + 1) * (8 - fx) + knot(i + 1, j + 1) * fx;
    return (top * (8 - fy) + bottom * fy) / 64;
}

SyntheticPage::SyntheticPage(int width, int frameHeight, int headerRows, int footerRows, std::uint32_t seed)
    : m_width(width)
    , m_frameHeight(frameHeight)
    , m_headerRows(headerRows)
    , m_footerRows(footerRows)
    , m_seed(seed)
{
}

void SyntheticPage::contentRow(int y, QRgb* out) const
{
    const int line = y / lineRows;
    const int inLine = y % lineRows;
    // Each line has its own indent and length and words of glyph strokes a few rows tall.
    const std::uint32_t lineHash = hash(m_seed, std::uint32_t(line), 7);
    // The width must be at least 4, or the modulus is zero.
    const int indent = 2 + int(lineHash % std::uint32_t(std::min(40, m_width / 4)));
    // A line may be longer than the space left; the pixel loop cuts it off at the right edge.
    const int length = m_width / 3 + int((lineHash >> 8) % std::uint32_t(m_width));
    for (int x = 0; x < m_width; ++x) {
        // Paper stays within 224..248, well clear of the ink's 30..89.
        int value = 236 + paper(x, y);
        if (x >= indent && x < indent + length) {
            // Words are 9 px cells with the last 2 px blank; about one cell in five is left empty.
            const int word = (x - indent) / 9;
            const bool inWord =
                (hash(m_seed, std::uint32_t(line), std::uint32_t(word) + 1000) % 5) != 0 && (x - indent) % 9 < 7;
            // The row is not hashed, so a column keeps one stroke over the whole line. About a
            // third of the columns get a vertical stroke starting at row 2..5 and ending before
            // row 8..11; the others get a dot in row 7.
            const std::uint32_t stroke = hash(m_seed, std::uint32_t(line), std::uint32_t(x) + 2000);
            const int from = 2 + int(stroke % 4);
            const int to = 8 + int((stroke >> 4) % 4);
            const bool ink = (stroke >> 8) % 3 == 0 ? inLine >= from && inLine < to : inLine == 7;
            if (inWord && ink)
                value = 30 + int((stroke >> 12) % 60);
        }
        out[x] = grey(value);
    }
}

// Blue drops by one per row, so the background differs between header rows.
void SyntheticPage::headerRow(int y, QRgb* out) const
{
    for (int x = 0; x < m_width; ++x) {
        const bool button = (x / 24) % 3 == 1 && y > 3 && y < m_headerRows - 4;
        out[x] = button ? qRgb(40, 90, 200) : qRgb(200, 210, 225 - y);
    }
}

void SyntheticPage::footerRow(int y, QRgb* out) const
{
    for (int x = 0; x < m_width; ++x) {
        const bool text = y > 4 && y < m_footerRows - 4
                          && (hash(m_seed, std::uint32_t(y), std::uint32_t(x) + 5000) % 4) == 0 && x < m_width / 2;
        out[x] = text ? qRgb(250, 250, 250) : qRgb(60, 20, 70);
    }
}

// The offset must not be negative. With 20 header rows and offset 100, image row 20 shows content
// row 100.
QImage SyntheticPage::frame(int offset) const
{
    QImage image(m_width, m_frameHeight, QImage::Format_RGB32);
    for (int y = 0; y < m_frameHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (y < m_headerRows)
            headerRow(y, line);
        else if (y >= m_frameHeight - m_footerRows)
            footerRow(y - (m_frameHeight - m_footerRows), line);
        else
            contentRow(offset + y - m_headerRows, line);
    }
    return image;
}

QImage SyntheticPage::stitched(int first, int last) const
{
    // The last view adds its full height: with 170 view rows, offsets 0 to 100 cover 270 content
    // rows. When first equals last, the result matches frame(first).
    const int content = last - first + viewRows();
    QImage image(m_width, m_headerRows + content + m_footerRows, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (y < m_headerRows)
            headerRow(y, line);
        else if (y >= m_headerRows + content)
            footerRow(y - m_headerRows - content, line);
        else
            contentRow(first + y - m_headerRows, line);
    }
    return image;
}

QImage SyntheticPage::flatFrame() const
{
    QImage image(m_width, m_frameHeight, QImage::Format_RGB32);
    image.fill(qRgb(250, 250, 250));
    return image;
}

int firstDifferingRow(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -2;
    // A common format makes the bytes comparable even when the two images were stored differently.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < x.height(); ++row) {
        if (std::memcmp(x.constScanLine(row), y.constScanLine(row), std::size_t(x.width()) * 4) != 0)
            return row;
    }
    return -1;
}

} // namespace quillora::test
