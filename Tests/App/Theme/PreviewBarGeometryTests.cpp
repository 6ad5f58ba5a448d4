/*
 * Checks the laid-out geometry of the footer preview bar in a real editor window. Each pass sets
 * the look, opens a document with a given number of commented pins, switches the preview on and
 * only then builds the window. It then measures badges and labels in the bar's coordinates, and
 * the sum of the row heights decides whether the list is expected to scroll.
 */
#include "App/Theme/LookFixture.h"

#include "Editor/PreviewBar/FooterPreviewBar.h"
#include "Editor/Sidebar/PinBadgeView.h"
#include "Theme/QuilUIScale.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace quillora::test {
namespace {

class PreviewBarGeometryTest : public LookTest {};

// The preview bar on first showing, with one, three and eight short comments at the smallest,
// the normal and the largest scale: each comment beside its badge and whole, the list as tall
// as its rows up to the limit (then scrolling), the bar about 155 px for three rows at 1.
TEST_F(PreviewBarGeometryTest, RowsSitBesideTheirBadgesAndTheListGrowsToItsLimit)
{
    // The pin loop indexes this list directly, so it needs at least as many entries as the largest
    // count below.
    const QStringList comments = {QStringLiteral("Fix logo"),  QStringLiteral("Wrong colour"),
                                  QStringLiteral("Typo here"), QStringLiteral("Too dark"),
                                  QStringLiteral("Move left"), QStringLiteral("Crop this"),
                                  QStringLiteral("Align"),     QStringLiteral("Larger text")};
    for (double scale : {0.85, 1.0, 1.5})
        for (int count : {1, 3, 8}) {
            SCOPED_TRACE(QStringLiteral("scale %1, %2 comments").arg(scale).arg(count).toStdString());
            apply(Look{AppThemeMode::blushLight, AppLanguage::en, scale});
            QList<AnnotationItem> pins;
            for (int i = 0; i < count; ++i)
                pins.append(pinAt(60 + 80 * i, 80, comments[i]));
            openNew(QStringLiteral("Preview"), stateWith(pins), 900, 560);
            // Set before the window is built, so the bar is measured as first laid out, not after
            // being switched on in an open window.
            session->view().setShowFooterPreview(true);
            QWidget& window = build(Window::editor);
            auto* bar = window.findChild<FooterPreviewBar*>(QStringLiteral("footerPreviewBar"));
            ASSERT_NE(bar, nullptr);
            ASSERT_TRUE(bar->isVisible());

            QList<PinBadgeView*> badges = bar->findChildren<PinBadgeView*>();
            // Without this check, a bar with no badges would skip the loop below and its row
            // checks.
            ASSERT_EQ(badges.size(), count);
            int rowsHeight = 0;
            for (PinBadgeView* badge : badges) {
                auto* comment = badge->parentWidget()->findChild<QLabel*>();
                ASSERT_NE(comment, nullptr);
                const QRect b(badge->mapTo(bar, QPoint(0, 0)), badge->size());
                const QRect c(comment->mapTo(bar, QPoint(0, 0)), comment->size());
                EXPECT_GE(c.left(), b.right()) << comment->text().toStdString();
                EXPECT_NEAR(c.top(), b.top(), 1) << comment->text().toStdString();
                // The text is wrapped at the label's actual width; the height of 10000 just leaves
                // room, so the result is what the whole comment needs.
                const int needed =
                    comment->fontMetrics()
                        .boundingRect(QRect(0, 0, comment->width(), 10000), Qt::TextWordWrap, comment->text())
                        .height();
                EXPECT_GE(comment->height(), needed) << comment->text().toStdString();
                // The taller of badge and label sets the row, with 6 px between rows but none
                // before the first: three 20 px rows give 20 + 26 + 26 = 72.
                rowsHeight += std::max(b.height(), c.height()) + (rowsHeight > 0 ? 6 : 0);
            }
            const int limit = int(QuilUIScale::scaledDimension(114, scale, 0.92, 1.4));
            QScrollArea* list = bar->list();
            // Rows that exactly fill the limit still count as fitting.
            const bool scrolls = rowsHeight > limit;
            EXPECT_EQ(list->verticalScrollBar()->isVisible(), scrolls);
            EXPECT_LE(list->height(), limit);
            if (!scrolls) {
                EXPECT_GE(list->height(), rowsHeight);
            }
            EXPECT_LT(bar->height(), window.height() / 3);
            saveForInspection(bar->grab().toImage(),
                              QStringLiteral("preview-bar-%1-comments-at-%2").arg(count).arg(scale));
            if (count == 3 && scale == 1.0) {
                EXPECT_GE(bar->height(), 130);
                EXPECT_LE(bar->height(), 175);
            }
            windows.clear();
        }
}

} // namespace
} // namespace quillora::test
