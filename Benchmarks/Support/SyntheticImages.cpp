#include "Support/SyntheticImages.h"

#include <QFont>
#include <QPainter>
#include <QRandomGenerator>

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
    const auto line = [&](int wordCount) {
        QString text;
        for (int i = 0; i < wordCount; ++i)
            text += words[random.bounded(int(std::size(words)))] + QLatin1Char(' ');
        return text;
    };

    font.setPixelSize(int(12 * unit));
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 70));
    for (double y = 50 * unit; y < height - 10 * unit; y += 22 * unit)
        painter.drawText(QPointF(16 * unit, y), line(2));

    const QColor accents[] = {QColor(255, 45, 120), QColor(0, 122, 255), QColor(52, 199, 89), QColor(255, 149, 0)};
    for (double top = 44 * unit; top < height - 120 * unit; top += 260 * unit) {
        const QRectF panel(260 * unit, top, width - 280 * unit, 240 * unit);
        painter.setPen(QPen(QColor(220, 220, 226), unit));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(panel, 8 * unit, 8 * unit);
        painter.setBrush(accents[random.bounded(4)]);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(panel.right() - 120 * unit, panel.top() + 16 * unit, 100 * unit, 28 * unit),
                                6 * unit, 6 * unit);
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

const QImage& screenshot5K()
{
    static const QImage image = screenshot(5120, 2880);
    return image;
}

} // namespace quillora::SyntheticImages
