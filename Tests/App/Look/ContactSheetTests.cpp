#include "App/Look/LookFixture.h"

#include <QPainter>

namespace quillora::test {
namespace {

class ContactSheetTest : public LookTest, public ::testing::WithParamInterface<Window> {};

// One picture per window with every look side by side: both themes at the scales 1 and 1.5, in
// English and in German, for a person to look over (saved under test-output, not compared).
TEST_P(ContactSheetTest, EveryLookOfTheWindowOnOneSheet)
{
    const Window window = GetParam();
    if (window == Window::editor)
        openCaptureWithComments();
    QList<QImage> shots;
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de})
        for (double scale : {1.0, 1.5})
            for (AppThemeMode theme : {AppThemeMode::blushLight, AppThemeMode::obsidianDark}) {
                apply(Look{theme, language, scale});
                QWidget& shown = build(window);
                shots.append(shown.grab().toImage());
                windows.clear();
            }
    ASSERT_EQ(shots.size(), 8);
    // Cells as large as the largest look, each shot at its own size: panels grow with the scale.
    QSize cell;
    for (const QImage& shot : shots)
        cell = cell.expandedTo(shot.size() / shot.devicePixelRatio());
    QImage sheet(cell.width() * 4 + 30, cell.height() * 2 + 10, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    for (int i = 0; i < shots.size(); ++i)
        painter.drawImage(QRect(QPoint((i % 4) * (cell.width() + 10), (i / 4) * (cell.height() + 10)),
                                shots[i].size() / shots[i].devicePixelRatio()),
                          shots[i]);
    painter.end();
    saveForInspection(sheet, QStringLiteral("contact-sheet-") + windowName(window));
}

INSTANTIATE_TEST_SUITE_P(Windows, ContactSheetTest,
                         ::testing::Values(Window::editor, Window::settings, Window::onboarding, Window::trayMenu,
                                           Window::toast, Window::card, Window::strip, Window::countdown,
                                           Window::headsUp),
                         [](const auto& info) { return windowName(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
