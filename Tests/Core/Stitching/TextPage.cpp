/*
 * Draws the whole page once in the constructor, then cuts frames from it by row, so overlapping
 * frames hold identical pixels.
 */
#include "TextPage.h"

#include <QFont>
#include <QPainter>

namespace quillora::test {

TextPage::TextPage(int width, int lines, int period) : m_page(width, lines * linePitch, QImage::Format_RGB32)
{
    m_page.fill(Qt::white);
    QPainter painter(&m_page);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    font.setStyleHint(QFont::Monospace);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int line = 0; line < lines; ++line) {
        const int n = (period > 0 ? line % period : line) + 1;
        painter.drawText(QPointF(2, line * linePitch + 13),
                         QStringLiteral("%1  numbered line of the pager's test page").arg(n));
    }
}

// Rows past the page's end come out as zero pixels, which are black here.
QImage TextPage::frame(int offset, int frameHeight) const
{
    return m_page.copy(0, offset, m_page.width(), frameHeight);
}

QImage TextPage::top(int rows) const
{
    return m_page.copy(0, 0, m_page.width(), rows);
}

} // namespace quillora::test
