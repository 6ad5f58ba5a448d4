#pragma once

#include <QColor>
#include <QPainter>
#include <QRasterWindow>
#include <QString>

namespace quillora::test {

// A plain window of one colour, which counts its paints: a page the compositor tiles or places.
class PlainWindow : public QRasterWindow {
public:
    explicit PlainWindow(QColor colour, const QString& title = QString()) : m_colour(colour)
    {
        if (!title.isEmpty())
            setTitle(title);
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), m_colour);
        ++paints;
    }

private:
    QColor m_colour;
};

} // namespace quillora::test
