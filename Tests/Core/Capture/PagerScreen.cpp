/*
 * Draws the screens of a simulated pager as images, along with single lines to compare them with.
 * A frame is built from the top down: optional title, text rows, optional status, then the crop.
 * Both whole frames and single lines get their text from the line number alone and go through the
 * same drawing routine, so a file line has the same pixels wherever it appears on a screen.
 */
#include "PagerScreen.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <cstdint>

namespace quillora::test {

PagerScreen::PagerScreen(int width, int fileLines, int screenLines, Text text)
    : m_width(width)
    , m_fileLines(fileLines)
    , m_screenLines(screenLines)
    , m_text(text)
{
    m_font = QFont(QStringLiteral("DejaVu Sans Mono"));
    m_font.setPixelSize(11);
    m_font.setStyleHint(QFont::Monospace);
}

QString PagerScreen::lineText(int line) const
{
    // Lines of different lengths and words, as a text file has; the number keeps each unique.
    static const QStringList words = {QStringLiteral("alpha"),  QStringLiteral("bravo"), QStringLiteral("charlie"),
                                      QStringLiteral("delta"),  QStringLiteral("echo"),  QStringLiteral("foxtrot"),
                                      QStringLiteral("golf"),   QStringLiteral("hotel"), QStringLiteral("india"),
                                      QStringLiteral("juliett")};
    if (m_text == Text::numbered)
        return QStringLiteral("LINE %1 OF THE NUMBERED PAGE").arg(line + 1, 4, 10, QLatin1Char('0'));
    QString text = QStringLiteral("line %1:").arg(line + 1);
    // Seeding from the line number, with no state kept between calls, gives a line the same words
    // each time it is drawn. The unsigned arithmetic wraps by definition.
    std::uint32_t state = std::uint32_t(line) * 2654435761u + 12345u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the upper 16 are used.
        return state >> 16;
    };
    // The remainder is 0 to 10, giving 2 to 12 words.
    const int count = 2 + int(next() % 11);
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(' ') + words[int(next() % std::uint32_t(words.size()))];
    return text;
}

void PagerScreen::drawLine(QImage& image, int top, const QString& text, Bar style, bool cursor) const
{
    QPainter painter(&image);
    // Clearing the full row width lets line() pass in an image it has not filled.
    painter.fillRect(QRect(0, top, image.width(), linePitch), Qt::white);
    painter.setFont(m_font);
    // Standout covers the text alone, as a pager's prompt has it.
    const int textWidth = QFontMetrics(m_font).horizontalAdvance(text);
    if (style == Bar::reverse)
        painter.fillRect(QRect(2, top, textWidth, linePitch), Qt::black);
    painter.setPen(style == Bar::reverse ? Qt::white : Qt::black);
    painter.drawText(QPointF(2, top + 10), text);
    if (cursor)
        painter.fillRect(QRect(2 + textWidth, top, QFontMetrics(m_font).horizontalAdvance(QLatin1Char('M')), linePitch),
                         Qt::black);
}

QImage PagerScreen::frame(int firstLine, const QString& title, Bar titleStyle, const QString& status, Bar statusStyle,
                          int cropTop) const
{
    const int rows = m_screenLines + (title.isEmpty() ? 0 : 1) + (status.isEmpty() ? 0 : 1);
    QImage image(m_width, rows * linePitch, QImage::Format_RGB32);
    image.fill(Qt::white);
    int y = 0;
    if (!title.isEmpty()) {
        drawLine(image, y, title, titleStyle);
        y += linePitch;
    }
    for (int i = 0; i < m_screenLines; ++i, y += linePitch) {
        if (firstLine + i < m_fileLines)
            drawLine(image, y, lineText(firstLine + i), Bar::plain);
        else
            drawLine(image, y, QStringLiteral("~"), Bar::plain);
    }
    if (!status.isEmpty())
        drawLine(image, y, status, statusStyle, true);
    // Cropping after drawing lets the cut fall inside a row: 29 text lines and a status make 30
    // rows or 390 px, and a cropTop of 8 leaves 382, with 5 px of the first row.
    return image.copy(0, cropTop, m_width, image.height() - cropTop);
}

QImage PagerScreen::line(int line) const
{
    QImage image(m_width, linePitch, QImage::Format_RGB32);
    drawLine(image, 0, lineText(line), Bar::plain);
    return image;
}

} // namespace quillora::test
