#pragma once

#include <QFont>
#include <QImage>
#include <QString>

namespace quillora::test {

// A terminal of xterm's default look (13 px lines, small monospace text, black on white) showing
// a pager: a file of numbered lines of varied length, screenLines of them at a time, under an
// optional title line and above an optional status line that the pager redraws at every step.
class PagerScreen {
public:
    static constexpr int linePitch = 13;
    // A status or title in the page's colours, or its text in reverse video. The status line ends
    // in the terminal's block cursor.
    enum class Bar { plain, reverse };

    // Words of varied length, or lines alike but for their number ("LINE 0042 OF ..."), as a
    // listing has them.
    enum class Text { words, numbered };

    PagerScreen(int width, int fileLines, int screenLines, Text text = Text::words);

    int screenLines() const { return m_screenLines; }
    // The terminal with file line firstLine (from 0) at the top of the text, below title (none
    // when empty) and above status (none when empty), cut to the region from row cropTop down.
    QImage frame(int firstLine, const QString& title, Bar titleStyle, const QString& status, Bar statusStyle,
                 int cropTop = 0) const;
    // File line `line` as the terminal draws it: linePitch rows.
    QImage line(int line) const;

private:
    void drawLine(QImage& image, int top, const QString& text, Bar style, bool cursor = false) const;
    QString lineText(int line) const;

    int m_width;
    int m_fileLines;
    int m_screenLines;
    Text m_text;
    QFont m_font;
};

} // namespace quillora::test
