/*
 * Renders the whole text page once in the constructor and then serves views by copying rows out of
 * it. Because frames and the expected stitch come from the same pixels, overlapping views match
 * exactly. Only pagerFrame() paints again, on its own copy.
 */
#include "TextPage.h"

#include <QFont>
#include <QPainter>

namespace quillora::test {

TextPage::TextPage(int width, int lines, int period, Numbering numbering)
    : m_page(width, lines * linePitch, QImage::Format_RGB32)
{
    m_page.fill(Qt::white);
    QPainter painter(&m_page);
    m_font = QFont(QStringLiteral("DejaVu Sans Mono"));
    m_font.setPixelSize(14);
    m_font.setStyleHint(QFont::Monospace);
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    for (int line = 0; line < lines; ++line) {
        // With period 3 the lines are numbered 1, 2, 3, 1 and so on.
        const int n = (period > 0 ? line % period : line) + 1;
        painter.drawText(QPointF(2, line * linePitch + 13),
                         QStringLiteral("%1  numbered line of the pager's test page")
                             .arg(n, numbering == Numbering::zeroPadded ? 4 : 0, 10, QLatin1Char('0')));
    }
}

QImage TextPage::frame(int offset, int frameHeight) const
{
    // Rows beyond the page's end come out as zero pixels, black rather than white paper.
    return m_page.copy(0, offset, m_page.width(), frameHeight);
}

QImage TextPage::pagerFrame(int offset, int frameHeight, const QString& prompt, Prompt style) const
{
    QImage image = frame(offset, frameHeight);
    QPainter painter(&image);
    // The prompt covers the lowest 17 rows, so only frameHeight - 17 rows of the page remain
    // visible.
    const QRect line(0, frameHeight - linePitch, image.width(), linePitch);
    painter.fillRect(line, style == Prompt::reverse ? Qt::black : Qt::white);
    painter.setFont(m_font);
    painter.setPen(style == Prompt::reverse ? Qt::white : Qt::black);
    painter.drawText(QPointF(2, line.top() + 13), prompt);
    return image;
}

QImage TextPage::top(int rows) const
{
    return m_page.copy(0, 0, m_page.width(), rows);
}

} // namespace quillora::test
