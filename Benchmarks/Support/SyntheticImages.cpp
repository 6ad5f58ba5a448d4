/*
 * Draws the pictures that serve as benchmark input, with QPainter for the text scenes and pixel by
 * pixel for the photo. Each generator seeds its own QRandomGenerator with a constant, so the order
 * in which benchmarks call them changes nothing. Inside one generator the draws form a single
 * sequence: adding or removing one changes what is drawn after it, and timings no longer compare
 * with earlier ones. The text scenes need a running QGuiApplication for their fonts. screenshot
 * scales its layout with the width, while terminal and browserPage keep fixed pixel sizes and show
 * more content on a larger image.
 */
#include "Support/SyntheticImages.h"

#include <QFont>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quillora::SyntheticImages {

// Flat panels, hairlines, a few coloured controls and lines of anti-aliased text: what a desktop
// capture looks like to a compressor.
QImage screenshot(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(246, 246, 248));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The layout is written for a width of 1280 and multiplied by this: 5120 gives 4, so 12 px
    // text becomes 48 px. Height has no part in it. Below a width of 107, int(12 * unit) falls to
    // 0, which is no valid font size.
    const double unit = width / 1280.0;
    QRandomGenerator random(7);

    painter.fillRect(QRectF(0, 0, width, 28 * unit), QColor(232, 232, 236));
    painter.fillRect(QRectF(0, 28 * unit, 240 * unit, height), QColor(238, 240, 244));
    painter.setPen(QPen(QColor(208, 208, 214), unit));
    painter.drawLine(QPointF(240 * unit, 28 * unit), QPointF(240 * unit, height));

    QFont font(QStringLiteral("DejaVu Sans"));
    const QString words[] = {QStringLiteral("capture"),  QStringLiteral("window"),   QStringLiteral("Settings"),
                             QStringLiteral("export"),   QStringLiteral("layer"),    QStringLiteral("comment"),
                             QStringLiteral("1280×720"), QStringLiteral("Quillora"), QStringLiteral("return;"),
                             QStringLiteral("draft"),    QStringLiteral("function"), QStringLiteral("value = 42")};
    // Captures the generator by reference, so each call moves the shared sequence on and the next
    // line gets other words.
    const auto line = [&](int wordCount) {
        QString text;
        for (int i = 0; i < wordCount; ++i)
            text += words[random.bounded(int(std::size(words)))] + QLatin1Char(' ');
        return text;
    };

    font.setPixelSize(int(12 * unit));
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 70));
    // y is the baseline of the text. At 5120 x 2880 it runs from 200 in steps of 88 and stops
    // before 2840, which makes 30 lines.
    for (double y = 50 * unit; y < height - 10 * unit; y += 22 * unit)
        painter.drawText(QPointF(16 * unit, y), line(2));

    const QColor accents[] = {QColor(255, 45, 120), QColor(0, 122, 255), QColor(52, 199, 89), QColor(255, 149, 0)};
    // Panels are 240 units high and start 260 apart, which leaves a gap of 20. At 5120 x 2880 they
    // start at 176, 1216 and 2256; the last would end at 3216, so the image's lower edge cuts it.
    for (double top = 44 * unit; top < height - 120 * unit; top += 260 * unit) {
        const QRectF panel(260 * unit, top, width - 280 * unit, 240 * unit);
        painter.setPen(QPen(QColor(220, 220, 226), unit));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(panel, 8 * unit, 8 * unit);
        painter.setBrush(accents[random.bounded(4)]);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(panel.right() - 120 * unit, panel.top() + 16 * unit, 100 * unit, 28 * unit),
                                6 * unit, 6 * unit);
        // Font, pen and brush stay set on the painter from one panel to the next, so each pass
        // sets the title's size and bold again after the rows changed them.
        font.setPixelSize(int(18 * unit));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 36));
        painter.drawText(QPointF(panel.left() + 20 * unit, panel.top() + 36 * unit), line(3));
        font.setPixelSize(int(13 * unit));
        font.setBold(false);
        painter.setFont(font);
        painter.setPen(QColor(80, 80, 90));
        for (int row = 0; row < 8; ++row)
            painter.drawText(QPointF(panel.left() + 20 * unit, panel.top() + (66 + 20 * row) * unit), line(12));
        painter.setPen(QPen(QColor(236, 236, 240), unit));
        painter.drawLine(QPointF(panel.left(), panel.top() + 48 * unit),
                         QPointF(panel.right(), panel.top() + 48 * unit));
    }
    return image;
}

namespace {

const QString loremWords[] = {
    QStringLiteral("the"),     QStringLiteral("capture"), QStringLiteral("of"),       QStringLiteral("a"),
    QStringLiteral("window"),  QStringLiteral("shows"),   QStringLiteral("every"),    QStringLiteral("line"),
    QStringLiteral("once"),    QStringLiteral("and"),     QStringLiteral("keeps"),    QStringLiteral("its"),
    QStringLiteral("comment"), QStringLiteral("beside"),  QStringLiteral("numbered"), QStringLiteral("pins,"),
    QStringLiteral("while"),   QStringLiteral("export"),  QStringLiteral("writes"),   QStringLiteral("files."),
    QStringLiteral("Layout"),  QStringLiteral("differs"), QStringLiteral("from"),     QStringLiteral("mockup:"),
    QStringLiteral("24px"),    QStringLiteral("margin"),  QStringLiteral("value"),    QStringLiteral("= 42;")};

// Takes the generator by reference so that the caller's sequence advances. Words may repeat, each
// is followed by a space, the last one too, and a count of 0 gives an empty string.
QString words(QRandomGenerator& random, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += loremWords[random.bounded(int(std::size(loremWords)))] + QLatin1Char(' ');
    return text;
}

} // namespace

QImage terminal(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 30, 30));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    painter.setFont(font);
    QRandomGenerator random(3);
    // The plain grey stands three times among six entries, so about half the lines come out
    // uncoloured.
    const QColor colours[] = {QColor(204, 204, 204), QColor(204, 204, 204), QColor(204, 204, 204),
                              QColor(78, 201, 176),  QColor(86, 156, 214),  QColor(206, 145, 120)};
    for (int y = 15; y < height; y += 17) {
        painter.setPen(colours[random.bounded(int(std::size(colours)))]);
        const int column = random.bounded(4) * 16;
        // The field widths pad the numbers with spaces to 5 and 2 characters. The word count grows
        // with the image: a width of 1920 gives 6 to 37 words. The width must be at least 60, as
        // bounded() needs a positive limit. Text past the right edge is clipped.
        const QString text = QStringLiteral("%1:%2 ").arg(random.bounded(100000), 5).arg(random.bounded(60), 2)
                             + words(random, 6 + random.bounded(width / 60));
        painter.drawText(QPointF(4 + column, y), text);
    }
    return image;
}

QImage photo(int width, int height)
{
    // The image starts uninitialised; the loops below write every pixel, so no fill is needed.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            // Adds noise of -4 to 4, drawn anew for each channel, so that neighbouring pixels
            // seldom match. With the bases below the result stays within 26 and 214; the clamp
            // matters only if an amplitude is raised.
            const auto channel = [&](double base) {
                return std::clamp(int(base + int(random.bounded(9)) - 4), 0, 255);
            };
            const double r = 120 + 90 * std::sin(3.1 * u + 1.7 * v);
            const double g = 110 + 80 * std::cos(2.3 * v - 1.1 * u);
            const double b = 100 + 70 * std::sin(4.0 * u * v + 0.5);
            // qRgb sets alpha to 255, and for an opaque pixel the premultiplied and plain values
            // are the same, so it can be stored directly.
            row[x] = qRgb(channel(r), channel(g), channel(b));
        }
    }
    return image;
}

QImage browserPage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QRandomGenerator random(5);
    QFont font(QStringLiteral("DejaVu Sans"));
    painter.fillRect(QRect(0, 0, width, 74), QColor(222, 225, 230));
    painter.fillRect(QRect(0, 38, width, 36), QColor(255, 255, 255));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(60, 64, 67));
    for (int x = 8; x < width - 240; x += 240)
        painter.drawText(QPointF(x + 12, 24), words(random, 3));

    // At a width of 1440 the column is 1100 wide, starts at 170 and takes 1100 / 70 = 15 words a
    // line. Narrower pages keep a margin of 20 on both sides.
    const int column = std::min(width - 40, 1100);
    const int left = (width - column) / 2;
    // Made once and drawn wherever a picture falls. photo has its own generator, so this call
    // takes nothing from the page's sequence.
    const QImage picture = photo(column / 2, 220);
    int y = 110;
    while (y < height) {
        font.setPixelSize(26);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(32, 33, 36));
        painter.drawText(QPointF(left, y + 26), words(random, 4));
        y += 48;
        font.setPixelSize(16);
        font.setBold(false);
        painter.setFont(font);
        for (int paragraph = 0; paragraph < 3 && y < height; ++paragraph) {
            // Five lines of 24 and a gap of 16 make a paragraph 136 high. The height is tested
            // only between paragraphs, so the last one may run past the lower edge, where it is
            // clipped.
            for (int line = 0; line < 5; ++line, y += 24) {
                painter.setPen(random.bounded(8) == 0 ? QColor(26, 13, 171) : QColor(32, 33, 36));
                painter.drawText(QPointF(left, y + 16), words(random, column / 70));
            }
            y += 16;
        }
        if (random.bounded(2) == 0) {
            painter.drawImage(QPoint(left, y), picture);
            y += picture.height() + 24;
        }
    }
    return image;
}

const QImage& screenshot5K()
{
    // Built on the first call, which therefore bears the whole cost: call it before a timed loop,
    // and only once the application exists. The pixels, about 59 MB, stay until the program ends.
    static const QImage image = screenshot(5120, 2880);
    return image;
}

} // namespace quillora::SyntheticImages
