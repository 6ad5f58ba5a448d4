#include "App/Theme/LookFixture.h"

#include "Editor/StyleBar/StyleOptionsBar.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/BorderedButton.h"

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
    if (window == Window::editor) {
        // The preview under the canvas, and a selected rectangle: swatches, stroke, fill and Delete.
        openCaptureWithComments();
        session->view().setShowFooterPreview(true);
        AnnotationItem box = rectangleAt(Rect(600, 60, 200, 120));
        session->document()->addAnnotation(box, true);
    }
    QList<QImage> shots;
    QList<QImage> lastSteps;
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de})
        for (double scale : {1.0, 1.5})
            for (AppThemeMode theme : {AppThemeMode::blushLight, AppThemeMode::obsidianDark}) {
                apply(Look{theme, language, scale});
                QWidget& shown = build(window);
                shots.append(shown.grab().toImage());
                // Each look whole as well, at its own size.
                const QString look = Look{theme, language, scale}.name();
                saveForInspection(shots.last(), QStringLiteral("look-%1-%2").arg(windowName(window), look));
                // Onboarding's last step as well, with its Back, start and demo buttons.
                if (auto* onboarding = qobject_cast<OnboardingView*>(&shown)) {
                    onboarding->next();
                    onboarding->next();
                    finishAnimations(shown);
                    lastSteps.append(shown.grab().toImage());
                    saveForInspection(lastSteps.last(), QStringLiteral("look-onboarding-last-step-%1").arg(look));
                }
                windows.clear();
            }
    shots.append(lastSteps);
    ASSERT_EQ(shots.size(), window == Window::onboarding ? 16 : 8);
    const int rows = int(shots.size()) / 4;
    // Cells as large as the largest look, each shot at its own size: panels grow with the scale.
    QSize cell;
    for (const QImage& shot : shots)
        cell = cell.expandedTo(shot.size() / shot.devicePixelRatio());
    QImage sheet(cell.width() * 4 + 30, cell.height() * rows + 10 * (rows - 1), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    for (int i = 0; i < shots.size(); ++i)
        painter.drawImage(QRect(QPoint((i % 4) * (cell.width() + 10), (i / 4) * (cell.height() + 10)),
                                shots[i].size() / shots[i].devicePixelRatio()),
                          shots[i]);
    painter.end();
    saveForInspection(sheet, QStringLiteral("contact-sheet-") + windowName(window));
}

using SettingsSheetTest = LookTest;

// The settings form whole, every section down to the last shortcut row, on one sheet per language
// with both themes at the scales 1 and 1.5 side by side; each form also on its own.
TEST_F(SettingsSheetTest, EverySectionOfTheFormOnOneSheetPerLanguage)
{
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::ru, AppLanguage::zh}) {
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

class StyleBarSurfaceTest : public LookTest {};

// The style bar is one surface of the theme's secondary chrome from end to end, under the
// palette, the option panel, the delete button and the export and zoom sections alike, in both
// themes and at every scale: no section sits on another colour.
TEST_F(StyleBarSurfaceTest, OneSurfaceBehindEverySection)
{
    openNew(QStringLiteral("Surface"), stateWith({rectangleAt(Rect(40, 40, 200, 120))}), 900, 560);
    session->document()->setSelectedAnnotationID(session->document()->annotations().first().id);
    for (AppThemeMode theme : {AppThemeMode::blushLight, AppThemeMode::obsidianDark})
        for (double scale : {0.85, 1.0, 1.5}) {
            const Look look{theme, AppLanguage::de, scale};
            SCOPED_TRACE(look.name().toStdString());
            apply(look);
            QWidget& editor = build(Window::editor);
            auto* bar = editor.findChild<StyleOptionsBar*>(QStringLiteral("styleBar"));
            ASSERT_NE(bar, nullptr);
            const QImage image = bar->grab().toImage();
            const QColor surface = QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryChrome);
            const double ratio = image.devicePixelRatio();
            int off = 0;
            // Two pixels in from the top: above every control, between all sections.
            for (int x = 0; x < bar->width(); ++x) {
                const QColor seen = image.pixelColor(int(x * ratio), int(2 * ratio));
                if (std::abs(seen.red() - surface.red()) > 2 || std::abs(seen.green() - surface.green()) > 2
                    || std::abs(seen.blue() - surface.blue()) > 2)
                    ++off;
            }
            EXPECT_EQ(off, 0) << "pixels off the surface colour along the bar";
            windows.clear();
        }
}

// Delete is a painted button like its neighbours: the trash symbol before its text, both in the
// theme's red, on the card colour; a theme change while it shows repaints it in the new one.
TEST_F(StyleBarSurfaceTest, DeleteShowsItsTrashSymbolInTheDestructiveColour)
{
    openNew(QStringLiteral("Delete"), stateWith({rectangleAt(Rect(40, 40, 200, 120))}), 900, 560);
    session->document()->setSelectedAnnotationID(session->document()->annotations().first().id);
    QWidget& editor = build(Window::editor);
    auto* button = editor.findChild<BorderedButton*>(QStringLiteral("deleteSelected"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->symbol(), QStringLiteral("trash"));
    for (AppThemeMode theme : {AppThemeMode::blushLight, AppThemeMode::obsidianDark}) {
        apply(Look{theme, AppLanguage::en, 1});
        settle();
        const QImage image = button->grab().toImage();
        const QColor card = QuilloraTheme::color(QuilloraTheme::ColorRole::card);
        int reddish = 0;
        int symbolReddish = 0;
        const int symbolEnd = int(button->width() * image.devicePixelRatio() / 3);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Red over the face, antialiased edges included.
                if (c.red() > c.green() + 50 && c.red() > c.blue() + 50) {
                    ++reddish;
                    if (x < symbolEnd)
                        ++symbolReddish;
                }
            }
        EXPECT_GT(reddish, 30) << "red text and symbol";
        EXPECT_GT(symbolReddish, 8) << "a red symbol before the text";
        // The face is the card colour: a pixel just inside the border.
        const QColor face = image.pixelColor(int(3 * image.devicePixelRatio()), image.height() / 2);
        EXPECT_NEAR(face.red(), card.red(), 3);
        EXPECT_NEAR(face.blue(), card.blue(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ContactSheetTest,
                         ::testing::Values(Window::editor, Window::settings, Window::onboarding, Window::trayMenu,
                                           Window::toast, Window::card, Window::strip, Window::countdown,
                                           Window::headsUp),
                         [](const auto& info) { return windowName(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
