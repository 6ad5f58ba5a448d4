// A shadow painted by a widget that sits inside a window: its painter is redirected into the
// window's pixels with an offset, and the shadow must still fall under the shape.
#include "Rendering/DropShadow.h"
#include "Support/TestEnvironment.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace quillora::test {
namespace {

class ShadowedSquare final : public QWidget {
public:
    using QWidget::QWidget;
    QColor shadowColor = Qt::black;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const QRectF square(20, 20, 30, 30);
        const auto shape = [&](QPainter& q) { q.fillRect(square, Qt::white); };
        DropShadow{QPointF(0, 12), 4, shadowColor}.paint(p, square.adjusted(-1, -1, 1, 1), shape);
        p.fillRect(square, QColor(0, 90, 200));
    }
};

TEST(ShadowInWindowTest, AShadowFallsBelowTheShapeOfAWidgetInsideAWindow)
{
    // Black shadows take one path, coloured ones another.
    for (const QColor colour : {QColor(Qt::black), QColor(160, 0, 0)}) {
        QWidget window;
        window.resize(240, 200);
        window.setStyleSheet(QStringLiteral("background: white;"));
        auto* child = new ShadowedSquare(&window);
        child->shadowColor = colour;
        child->setGeometry(60, 40, 100, 100);
        window.show();
        const QImage picture = window.grab().toImage();
        saveForInspection(picture, QStringLiteral("shadow-in-window"));
        const auto darkened = [&](int x, int y) { return QColor(picture.pixel(x, y)).lightness() < 235; };
        // 12 below the square's bottom edge (child 20..50, window 60+20 .. 40+50), inside the
        // child, where only the shadow can show.
        EXPECT_TRUE(darkened(60 + 35, 40 + 50 + 6)) << colour.name().toStdString();
        // Nothing at the place a doubled offset would put it, nor left of the square.
        EXPECT_FALSE(darkened(60 + 60 + 35, 40 + 40 + 50 + 6)) << colour.name().toStdString();
        EXPECT_FALSE(darkened(60 + 8, 40 + 35)) << colour.name().toStdString();
    }
}

} // namespace
} // namespace quillora::test
