#include "Capture/Panels/FloatingToastController.h"
#include "Editor/Views/ToastCapsule.h"
#include "Localization/Fonts.h"
#include "Localization/LocalizationManager.h"
#include "Support/FakeCapturePlatform.h"
#include "Support/ManualScheduler.h"
#include "Support/TestDesktopWindows.h"
#include "Support/TestEnvironment.h"
#include "Support/ToastSamples.h"
#include "Theme/QuilTextStyle.h"
#include "Widgets/ToastText.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

QString withoutSpaces(QString text)
{
    static const QRegularExpression space(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    return text.remove(space);
}

struct ToastLanguage : ::testing::Test {
    ~ToastLanguage() override
    {
        LocalizationManager::shared().applyPreference(AppLanguagePreference::specific(AppLanguage::en));
    }
    static void use(AppLanguage language)
    {
        LocalizationManager::shared().applyPreference(AppLanguagePreference::specific(language));
    }
};

constexpr double scales[] = {1, 1.5, 2};

// The toasts that name a place or a reason, drawn on the contact sheets.
constexpr L10nKey sheetKeys[] = {L10nKey::toastSavedInOtherFolder, L10nKey::toastSavedFile, L10nKey::toastCopyFailed,
                                 L10nKey::toastSaveErrorWithReason, L10nKey::libraryFolderReplaced};

bool onSheet(L10nKey key)
{
    return std::find(std::begin(sheetKeys), std::end(sheetKeys), key) != std::end(sheetKeys);
}

// Columns of pictures side by side on a grey ground.
QImage contactSheet(const std::vector<std::vector<QImage>>& columns)
{
    int width = 16, height = 0;
    for (const auto& column : columns) {
        int columnWidth = 0, columnHeight = 16;
        for (const QImage& image : column) {
            columnWidth = std::max(columnWidth, image.width());
            columnHeight += image.height() + 8;
        }
        width += columnWidth + 16;
        height = std::max(height, columnHeight + 8);
    }
    QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x80, 0x80, 0x88));
    QPainter p(&sheet);
    int x = 16;
    for (const auto& column : columns) {
        int y = 16, columnWidth = 0;
        for (const QImage& image : column) {
            p.drawImage(x, y, image);
            y += image.height() + 8;
            columnWidth = std::max(columnWidth, image.width());
        }
        x += columnWidth + 16;
    }
    return sheet;
}

} // namespace

// "Couldn't create the save folder. Saved in ~/Pictur…": a toast was one line elided at 420
// points, so the folder the file went to, or the reason a save failed, was cut off. Every toast,
// in every language and at every interface scale, shows its whole text in lines that fit it.
TEST_F(ToastLanguage, FloatingToastsWrapTheirWholeTextInsteadOfEliding)
{
    const Rect area(0, 0, 1920, 1040);
    int mostLines = 0;
    for (const AppLanguage language : AppLanguages::allCases) {
        use(language);
        for (const double scale : scales) {
            const QFont font = quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, scale);
            const double lineHeight = Fonts::metrics(font).height();
            for (const ToastSample& sample : toastSamples()) {
                const QString message = sample.wording.text();
                SCOPED_TRACE(::testing::Message()
                             << rawValue(language).toStdString() << " at " << scale << ": " << message.toStdString());
                const ToastTextLines text = FloatingToastLayout::textLines(message, false, scale);
                EXPECT_EQ(withoutSpaces(text.lines.join(QString())), withoutSpaces(message));
                EXPECT_FALSE(text.lines.join(QString()).contains(QChar(0x2026)) && !message.contains(QChar(0x2026)));
                const Rect panel =
                    FloatingToastLayout::panelRect(area, FloatingToastLayout::fittingSize(message, false, scale));
                // Each line fits beside the symbol, inside the padding, and all of them in the height.
                const double room = panel.width() - 8 - 14 - 16 * scale - 8 - 14;
                for (const QString& line : text.lines)
                    EXPECT_LE(Fonts::measureLine(line, font).width(), room + 0.5) << line.toStdString();
                EXPECT_GE(panel.height(), lineHeight * double(text.lines.size()));
                EXPECT_TRUE(area.contains(panel));
                mostLines = std::max(mostLines, int(text.lines.size()));
            }
        }
    }
    // The longest, a save folder that could not be made, in German and Russian at any scale.
    EXPECT_LE(mostLines, 4);
    EXPECT_GE(mostLines, 2);
}

// A wrapped toast keeps the capsule's rounded ends instead of becoming an ellipse, and one line
// stays the pill it was.
TEST(FloatingToastLayoutShape, OneLineIsAPillMoreLinesKeepItsRadius)
{
    for (const double scale : scales) {
        const Rect one = FloatingToastLayout::panelRect(
            Rect(0, 0, 1920, 1040), FloatingToastLayout::fittingSize(QStringLiteral("Saved"), false, scale));
        EXPECT_DOUBLE_EQ(FloatingToastLayout::cornerRadius(one.height(), scale), one.height() / 2);
        const Rect three = FloatingToastLayout::panelRect(
            Rect(0, 0, 1920, 1040), FloatingToastLayout::fittingSize(QString(120, u'W'), false, scale));
        EXPECT_GT(three.height(), 2 * one.height());
        EXPECT_DOUBLE_EQ(FloatingToastLayout::cornerRadius(three.height(), scale), one.height() / 2);
    }
}

// The real panels, as the user sees them: one sheet per scale, a column per language, the toasts
// that name a place or a reason.
TEST_F(ToastLanguage, FloatingToastContactSheet)
{
    FakeDisplaySource displays;
    displays.add(QRect(0, 0, 2560, 1440));
    displays.mouse = Point(1280, 700);
    ManualScheduler scheduler;
    FakeCompositor compositor;
    double scale = 1;
    FloatingToastController toast(displays, scheduler, compositor, test::desktopWindows(), [&scale] { return scale; });
    for (const double s : scales) {
        scale = s;
        std::vector<std::vector<QImage>> columns;
        for (const AppLanguage language : AppLanguages::allCases) {
            use(language);
            std::vector<QImage> column;
            for (const ToastSample& sample : toastSamples()) {
                if (!onSheet(sample.key))
                    continue;
                toast.show(sample.wording, std::nullopt, 2, ToastKind::information);
                ASSERT_TRUE(toast.panel());
                column.push_back(toast.panel()->grab().toImage());
            }
            columns.push_back(std::move(column));
        }
        saveForInspection(contactSheet(columns), QStringLiteral("toasts-floating-%1x").arg(s));
    }
    toast.dismiss();
}

// A path is one word: the wrap keeps "~/Pictures/Screenshots" whole on its line instead of leaving
// "~/" at the end of the one before, and breaks inside a word only when it alone is too wide.
TEST(ToastText, KeepsPathsWholeAndBreaksOnlyWordsWiderThanALine)
{
    const QFont font = quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, 1);
    const QString path = QStringLiteral("~/Pictures/Screenshots/Project");
    const double pathWidth = Fonts::measureLine(path, font).width();
    const QString message = QStringLiteral("Couldn’t create the save folder. Saved in ") + path;
    for (const double room : {pathWidth + 2, pathWidth + 40, pathWidth * 1.5}) {
        const ToastTextLines text = ToastText::wrap(message, font, room);
        ASSERT_FALSE(text.lines.isEmpty());
        EXPECT_TRUE(text.lines.last().endsWith(path)) << text.lines.join(u'|').toStdString();
        EXPECT_LE(text.size.width(), room);
    }
    const ToastTextLines narrow = ToastText::wrap(path, font, pathWidth / 2);
    EXPECT_GE(narrow.lines.size(), 2);
    EXPECT_EQ(narrow.lines.join(QString()), path);
    EXPECT_EQ(narrow.size.height(), Fonts::metrics(font).height() * double(narrow.lines.size()));
}

// The editor's capsule grew past the canvas area, which cut both its ends off. It wraps the
// message to the area's width, every toast in every language and at every scale, whole.
TEST_F(ToastLanguage, EditorToastsWrapTheirWholeTextWithinTheCanvasArea)
{
    QWidget canvasArea;
    canvasArea.show();
    ToastCapsule capsule(&canvasArea);
    const auto atRest = [&capsule] {
        for (auto* animation : capsule.findChildren<QAbstractAnimation*>())
            if (animation->state() == QAbstractAnimation::Running)
                animation->setCurrentTime(animation->totalDuration());
        ASSERT_FALSE(capsule.isAnimating());
    };
    int mostLines = 0;
    for (const int areaWidth : {860, 520}) {
        canvasArea.resize(areaWidth, 600);
        for (const double scale : scales) {
            capsule.setUiScale(scale);
            std::vector<std::vector<QImage>> columns;
            for (const AppLanguage language : AppLanguages::allCases) {
                use(language);
                std::vector<QImage> column;
                for (const ToastSample& sample : toastSamples()) {
                    const QString message = sample.wording.text();
                    SCOPED_TRACE(::testing::Message() << areaWidth << " wide, " << rawValue(language).toStdString()
                                                      << " at " << scale << ": " << message.toStdString());
                    capsule.setMessage(std::nullopt);
                    capsule.setMessage(message, ToastKind::information);
                    atRest();
                    EXPECT_EQ(capsule.message(), message);
                    const QStringList lines = capsule.lines();
                    EXPECT_EQ(withoutSpaces(lines.join(QString())), withoutSpaces(message));
                    const auto* label = capsule.findChild<QLabel*>(QStringLiteral("toastText"));
                    ASSERT_TRUE(label);
                    const QFontMetricsF metrics(label->font(), label);
                    for (const QString& line : lines)
                        EXPECT_LE(metrics.horizontalAdvance(line), label->width() + 0.5) << line.toStdString();
                    EXPECT_GE(label->height(), metrics.height() * double(lines.size()) - 1);
                    EXPECT_TRUE(canvasArea.rect().contains(capsule.geometry()))
                        << capsule.x() << "," << capsule.y() << " " << capsule.width() << "x" << capsule.height();
                    mostLines = std::max(mostLines, int(lines.size()));
                    if (areaWidth == 860 && onSheet(sample.key))
                        column.push_back(capsule.grab().toImage());
                }
                columns.push_back(std::move(column));
            }
            if (areaWidth == 860)
                saveForInspection(contactSheet(columns), QStringLiteral("toasts-editor-%1x").arg(scale));
        }
    }
    EXPECT_GE(mostLines, 3);
}
