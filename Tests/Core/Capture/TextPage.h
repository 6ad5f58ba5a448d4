#pragma once

#include <QFont>
#include <QImage>

namespace quillora::test {

// A terminal pager's page: monospace text lines on flat white, 17 px apart, as `less` in an
// xterm shows them. Line n reads "n  numbered line ..." with n counted modulo period, so a
// period of 0 gives unique lines and a small period whole screens of repeated lines (1: every
// line the same). Zero-padded numbers ("0021") make lines a whole screen apart differ in a digit
// or two alone, as a pager's numbered listing does.
class TextPage {
public:
    static constexpr int linePitch = 17;
    enum class Numbering { plain, zeroPadded };
    // A prompt in the page's colours, or in reverse video across the whole line.
    enum class Prompt { plain, reverse };

    TextPage(int width, int lines, int period = 0, Numbering numbering = Numbering::plain);

    int height() const { return m_page.height(); }
    // The region showing the page from row offset down, frameHeight rows.
    QImage frame(int offset, int frameHeight) const;
    // The region of a pager: the page from row offset down above one prompt line at the bottom.
    QImage pagerFrame(int offset, int frameHeight, const QString& prompt, Prompt style = Prompt::plain) const;
    // The page's rows [0, rows), as a perfect stitch from the top gives them.
    QImage top(int rows) const;

private:
    QImage m_page;
    QFont m_font;
};

} // namespace quillora::test
