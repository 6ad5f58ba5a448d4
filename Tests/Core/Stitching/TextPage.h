#pragma once

#include <QFont>
#include <QImage>

namespace quillora::test {

// A terminal pager's page: monospace text lines on flat white, 17 px apart, as `less` in an
// xterm shows them. Line n reads "n  numbered line ..." with n counted modulo period, so a
// period of 0 gives unique lines and a small period whole screens of repeated lines (1: every
// line the same).
class TextPage {
public:
    static constexpr int linePitch = 17;

    TextPage(int width, int lines, int period = 0);

    int height() const { return m_page.height(); }
    // The region showing the page from row offset down, frameHeight rows.
    QImage frame(int offset, int frameHeight) const;
    // The region of a pager: the page from row offset down above one prompt line at the bottom.
    QImage pagerFrame(int offset, int frameHeight, const QString& prompt) const;
    // The page's rows [0, rows), as a perfect stitch from the top gives them.
    QImage top(int rows) const;

private:
    QImage m_page;
    QFont m_font;
};

} // namespace quillora::test
