#include "App/Theme/LookFixture.h"
#include "App/Theme/WidgetSurvey.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace quillora::test {
namespace {

struct Switch {
    const char* name;
    Look from;
    Look to;
    // A look passed through on the way, for a window switched twice.
    std::optional<Look> through = std::nullopt;
};

// Away from the default look one part at a time and all at once, and back to it from the
// darkest, largest and longest-worded one.
const Switch switches[] = {
    {"theme", Look{}, Look{AppThemeMode::obsidianDark, AppLanguage::en, 1}},
    {"language", Look{}, Look{AppThemeMode::blushLight, AppLanguage::de, 1}},
    {"scale", Look{}, Look{AppThemeMode::blushLight, AppLanguage::en, 1.5}},
    {"all three", Look{}, Look{AppThemeMode::obsidianDark, AppLanguage::ru, 0.85}},
    {"back", Look{AppThemeMode::obsidianDark, AppLanguage::de, 1.5}, Look{}},
    {"there and back", Look{}, Look{}, Look{AppThemeMode::obsidianDark, AppLanguage::zh, 1.5}},
};

bool samePixel(QRgb p, QRgb q)
{
    return std::abs(qRed(p) - qRed(q)) <= 2 && std::abs(qGreen(p) - qGreen(q)) <= 2
           && std::abs(qBlue(p) - qBlue(q)) <= 2;
}

// Pixels whose colour differs by more than a rounding step; every pixel when the sizes differ.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x)
            if (!samePixel(p[x], q[x]))
                ++count;
    }
    return count;
}

// The live pixels faded, with those that differ from the fresh ones in full red, and the box
// around them: where to look.
std::pair<QImage, QRect> differenceMap(const QImage& live, const QImage& fresh)
{
    QImage map = live.convertToFormat(QImage::Format_ARGB32);
    const QImage other = fresh.convertToFormat(QImage::Format_ARGB32);
    QRect box;
    for (int y = 0; y < map.height(); ++y) {
        auto* p = reinterpret_cast<QRgb*>(map.scanLine(y));
        const auto* q = y < other.height() ? reinterpret_cast<const QRgb*>(other.constScanLine(y)) : nullptr;
        for (int x = 0; x < map.width(); ++x) {
            if (q && x < other.width() && samePixel(p[x], q[x])) {
                const int grey = 160 + qGray(p[x]) * 95 / 255;
                p[x] = qRgb(grey, grey, grey);
            } else {
                p[x] = qRgb(255, 0, 0);
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return {map, box};
}

class LiveSwitchTest : public LookTest, public ::testing::WithParamInterface<Window> {};

// With the window open, each change of theme, language or scale leaves every widget as the same
// window built afresh in the new state shows it: colours, texts, tooltips, fonts, sizes, icons.
TEST_P(LiveSwitchTest, AnOpenWindowLooksAsOneBuiltInTheNewState)
{
    const Window window = GetParam();
    for (const Switch& change : switches) {
        SCOPED_TRACE(change.name);
        apply(change.from);
        if (window == Window::editor)
            openCaptureWithComments();
        QWidget& live = build(window);
        if (change.through) {
            apply(*change.through);
            settle();
        }
        apply(change.to);
        settle();
        const auto survey = [window](QWidget& shown) {
            return isPaintedPanel(window) ? surveyPaintedLook(shown) : surveyLook(shown);
        };
        const QStringList liveLook = survey(live);
        QWidget& fresh = build(window);
        const QStringList freshLook = survey(fresh);
        const QStringList differences = surveyDifferences(liveLook, freshLook);
        if (!differences.isEmpty()) {
            // Both surveys whole, for a person to compare side by side.
            const QString stem =
                QStringLiteral("%1/look-%2-%3")
                    .arg(outputDir(), windowName(window), QString::fromLatin1(change.name).replace(' ', '-'));
            for (const auto& [suffix, lines] : {std::pair{"live", liveLook}, std::pair{"fresh", freshLook}}) {
                QFile file(stem + QLatin1Char('-') + QLatin1String(suffix) + QStringLiteral(".txt"));
                if (file.open(QIODevice::WriteOnly))
                    file.write(lines.join(QLatin1Char('\n')).toUtf8());
            }
        }
        EXPECT_TRUE(differences.isEmpty()) << change.name << ":\n" << differences.join(QLatin1Char('\n')).toStdString();
        windows.clear();
    }
}

// What is painted rather than set on a widget (painted buttons, cards, dividers, the canvas)
// shows in the pixels only: after each change the open window paints exactly what a fresh one
// paints. The editor shows a capture with pins and comments; onboarding is compared at each step.
// What the editor shows besides its toolbar and tray.
enum class EditorContent { comments, commentsAndPreview, pinTool, noPins };

struct PixelCase {
    const char* name;
    Window window;
    int onboardingStep = 0;
    EditorContent editor = EditorContent::comments;
    // The window is switched while it shows its first step or the editor's plain content, and
    // brought to the case's content only afterwards: what it builds later is in the new look too.
    bool contentAfterSwitch = false;

    friend void PrintTo(const PixelCase& shown, std::ostream* out) { *out << shown.name; }
};

// The pin settings popover stays open while the interface scale changes (the text-size keys reach
// it): it then shows what a popover opened afresh at the new scale shows.
using PopoverLiveSwitchTest = LookTest;

TEST_F(PopoverLiveSwitchTest, AnOpenPinPopoverTakesANewInterfaceScale)
{
    apply(Look{});
    openCaptureWithComments();
    session->setActiveTool(AnnotationTool::numberedPin);
    QWidget& editor = build(Window::editor);
    settle();
    const auto open = [&editor] {
        editor.findChild<QToolButton*>(QStringLiteral("pinMoreOptions"))->click();
        settle();
        return editor.findChild<QWidget*>(QStringLiteral("pinSettingsPopoverWindow"));
    };
    QWidget* popover = open();
    ASSERT_TRUE(popover && popover->isVisible());
    apply(Look{AppThemeMode::blushLight, AppLanguage::en, 1.5});
    settle();
    popover = editor.findChild<QWidget*>(QStringLiteral("pinSettingsPopoverWindow"));
    ASSERT_TRUE(popover && popover->isVisible()) << "the change closed the popover";
    const QStringList live = surveyLook(*popover);
    popover->close();
    settle();
    QWidget* fresh = open();
    ASSERT_TRUE(fresh);
    const QStringList differences = surveyDifferences(live, surveyLook(*fresh));
    EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
    fresh->close();
    settle();
}

class LiveSwitchPixelsTest : public LookTest, public ::testing::WithParamInterface<PixelCase> {
protected:
    // The editor's capture, before the window is built.
    void prepare(const PixelCase& shown)
    {
        if (shown.window != Window::editor)
            return;
        if (shown.editor == EditorContent::noPins) {
            openNew(QStringLiteral("Checkout page"), {}, 900, 560);
            session->view().setShowCommentsSidebar(true);
        } else {
            openCaptureWithComments();
        }
    }

    // The editor's preview and tool (kept by the session the editors share) or onboarding's step.
    void showContent(const PixelCase& shown, QWidget& window)
    {
        if (shown.window == Window::editor) {
            session->view().setShowFooterPreview(shown.editor == EditorContent::commentsAndPreview);
            session->setActiveTool(shown.editor == EditorContent::pinTool ? AnnotationTool::numberedPin
                                                                          : AnnotationTool::arrow);
        }
        if (auto* onboarding = qobject_cast<OnboardingView*>(&window))
            while (onboarding->step() < shown.onboardingStep)
                onboarding->next();
        finishAnimations(window);
    }

    QWidget& open(const PixelCase& shown)
    {
        QWidget& window = build(shown.window);
        showContent(shown, window);
        return window;
    }

    // The newest window is the active one and only it shows its focus ring: each is grabbed while
    // it is the active window, as a person looking at it sees it.
    static QImage pixelsWhileActive(QWidget& window)
    {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        finishAnimations(window);
        return window.grab().toImage();
    }
};

TEST_P(LiveSwitchPixelsTest, AnOpenWindowPaintsAsOneBuiltInTheNewState)
{
    const PixelCase shown = GetParam();
    for (const Switch& change : switches) {
        SCOPED_TRACE(change.name);
        apply(change.from);
        prepare(shown);
        QWidget& live = open(shown.contentAfterSwitch ? PixelCase{"plain", shown.window} : shown);
        if (change.through) {
            apply(*change.through);
            settle();
        }
        apply(change.to);
        settle();
        showContent(shown, live);
        QWidget& fresh = open(shown);
        const QImage livePixels = pixelsWhileActive(live);
        const QImage freshPixels = pixelsWhileActive(fresh);
        const int differing = differingPixels(livePixels, freshPixels);
        if (differing > 0) {
            const QString stem =
                QStringLiteral("look-pixels-%1-%2")
                    .arg(QLatin1String(shown.name), QString::fromLatin1(change.name).replace(' ', '-'));
            saveForInspection(livePixels, stem + QStringLiteral("-live"));
            saveForInspection(freshPixels, stem + QStringLiteral("-fresh"));
            const auto [map, box] = differenceMap(livePixels, freshPixels);
            saveForInspection(map, stem + QStringLiteral("-differences"));
            ADD_FAILURE() << change.name << ": " << differing << " pixels differ within " << box.x() << "," << box.y()
                          << " " << box.width() << "x" << box.height() << " (live " << livePixels.width() << "x"
                          << livePixels.height() << ", fresh " << freshPixels.width() << "x" << freshPixels.height()
                          << ")";
        }
        windows.clear();
    }
}

const PixelCase pixelCases[] = {
    {"editor", Window::editor},
    {"editorWithPreview", Window::editor, 0, EditorContent::commentsAndPreview},
    {"editorPinTool", Window::editor, 0, EditorContent::pinTool},
    {"editorNoPins", Window::editor, 0, EditorContent::noPins},
    {"editorPreviewAfterSwitch", Window::editor, 0, EditorContent::commentsAndPreview, true},
    {"editorPinToolAfterSwitch", Window::editor, 0, EditorContent::pinTool, true},
    {"settings", Window::settings},
    {"onboardingStep1", Window::onboarding, 0},
    {"onboardingStep2", Window::onboarding, 1},
    {"onboardingStep3", Window::onboarding, 2},
    {"onboardingStep2AfterSwitch", Window::onboarding, 1, EditorContent::comments, true},
    {"onboardingStep3AfterSwitch", Window::onboarding, 2, EditorContent::comments, true},
};

INSTANTIATE_TEST_SUITE_P(Windows, LiveSwitchPixelsTest, ::testing::ValuesIn(pixelCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Windows, LiveSwitchTest,
                         ::testing::Values(Window::editor, Window::settings, Window::onboarding, Window::toast,
                                           Window::card, Window::strip, Window::countdown, Window::headsUp),
                         [](const auto& info) { return windowName(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
