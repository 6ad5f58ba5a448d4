#include "App/Look/LookFixture.h"

#include <QPainter>
#include <QScrollArea>

#include <algorithm>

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
    const QSize cell = shots.first().size() / shots.first().devicePixelRatio();
    QImage sheet(cell.width() * 4 + 30, cell.height() * 2 + 10, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    for (int i = 0; i < shots.size(); ++i)
        painter.drawImage(QRect(QPoint((i % 4) * (cell.width() + 10), (i / 4) * (cell.height() + 10)), cell), shots[i]);
    painter.end();
    saveForInspection(sheet, QStringLiteral("contact-sheet-") + windowName(window));
}

using SettingsSheetTest = LookTest;

// The settings form whole, every section down to the last shortcut row, on one sheet per language
// with both themes at the scales 1 and 1.5 side by side; each form also on its own.
TEST_F(SettingsSheetTest, EverySectionOfTheFormOnOneSheetPerLanguage)
{
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de}) {
        QList<QImage> forms;
        for (double scale : {1.0, 1.5})
            for (AppThemeMode theme : {AppThemeMode::blushLight, AppThemeMode::obsidianDark}) {
                const Look look{theme, language, scale};
                apply(look);
                auto& view = static_cast<SettingsView&>(build(Window::settings));
                const QImage form = view.scrollArea()->widget()->grab().toImage();
                saveForInspection(form, QStringLiteral("settings-form-") + look.name());
                forms.append(form);
                windows.clear();
            }
        ASSERT_EQ(forms.size(), 4);
        int width = 0;
        int height = 0;
        for (const QImage& form : forms) {
            width += form.width() + 10;
            height = std::max(height, form.height());
        }
        QImage sheet(width - 10, height, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::gray);
        QPainter painter(&sheet);
        int x = 0;
        for (const QImage& form : forms) {
            painter.drawImage(QPoint(x, 0), form);
            x += form.width() + 10;
        }
        painter.end();
        saveForInspection(sheet, QStringLiteral("contact-sheet-settings-form-") + rawValue(language));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ContactSheetTest,
                         ::testing::Values(Window::editor, Window::settings, Window::onboarding),
                         [](const auto& info) { return windowName(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
