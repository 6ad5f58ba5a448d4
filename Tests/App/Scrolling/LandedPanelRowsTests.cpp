// Telling where a panel the compositor placed landed over the region, from frames before and after.
#include "Scrolling/LandedPanelRows.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace quillora;

namespace {

// Text-like rows: dark strokes on white, different in every row.
QImage page()
{
    // The offsets repeat every 90 rows and the widths every 100, so a pair of both recurs only
    // after 900 rows, beyond the 400 here. A shifted page therefore never matches itself.
    QImage image(300, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 2; y < 400; y += 7)
        painter.fillRect(QRect((y * 37) % 90, y, 120 + (y * 13) % 100, 3), QColor(30, 30, 30));
    return image;
}

} // namespace

TEST(LandedPanelRows, ThePanelsBandIsLeftOutAndNothingElseIsAPanel)
{
    const QImage before = page();
    // The kept parts stop 3 pixels short of the change: a panel on rows 0 to 59 leaves rows from
    // 63 on. The largest remaining strip wins. For the panel on the left, 237 x 400 columns beat
    // 300 x 147 rows.
    const struct Row {
        const char* what;
        std::function<void(QPainter&)> change;
        std::optional<QRect> kept;
    } rows[] = {
        {"nothing changed", [](QPainter&) {}, std::nullopt},
        {"a blinking caret", [](QPainter& p) { p.fillRect(QRect(140, 100, 2, 18), Qt::black); }, std::nullopt},
        {"at the top-left", [](QPainter& p) { p.fillRect(QRect(0, 0, 120, 60), QColor(40, 44, 52)); },
         QRect(0, 63, 300, 337)},
        {"at the bottom, over the edge", [](QPainter& p) { p.fillRect(QRect(100, 340, 250, 60), QColor(40, 44, 52)); },
         QRect(0, 0, 300, 337)},
        {"in the middle, more room below", [](QPainter& p) { p.fillRect(QRect(50, 100, 200, 60), Qt::darkGray); },
         QRect(0, 163, 300, 237)},
        {"over the left side: a few columns rather than most rows",
         [](QPainter& p) { p.fillRect(QRect(0, 150, 60, 100), QColor(40, 44, 52)); }, QRect(63, 0, 237, 400)},
        {"taller than a panel: the page moved", [](QPainter& p) { p.drawImage(0, -40, page()); }, std::nullopt},
    };
    for (const Row& row : rows) {
        QImage after = before.copy();
        {
            // The inner block ends the painter before keptPart reads the image. The panel that
            // reaches past the right edge is simply clipped by it.
            QPainter painter(&after);
            row.change(painter);
        }
        EXPECT_EQ(LandedPanelRows::keptPart(before, after, 120), row.kept) << row.what;
    }
}
