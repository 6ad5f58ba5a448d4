// The scrolling capture's heads-up panel and dashed border, offscreen.
#include "Scrolling/ScrollBorderView.h"
#include "Scrolling/ScrollingCaptureHUDView.h"
#include "Scrolling/ScrollingHUDLayout.h"
#include "Scrolling/ScrollingHUDState.h"
#include "Support/GrabFixture.h"

#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Support/TestEnvironment.h"
#include "Theme/QuilloraTheme.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillora;
using Mode = ScrollingHUDState::Mode;

// Checks the scrolling panel from its pure layout up to its painted pixels. The layout tests pass
// a scale and a status text to ScrollingHUDLayout and compare the returned rectangles, so they
// need no widget. The state tests count the signals ScrollingHUDState sends. The view tests join
// the two: a change made on the state must reach the view, which lays itself out again, and clicks
// are aimed at the rectangles that layout reports. The border test stands apart and reads single
// pixels of a rendered ScrollBorderView.
TEST(ScrollingHUDLayout, PanelWidthFollowsTheInterfaceScaleWithinItsLimits)
{
    struct Row {
        double scale, width;
    };
    // At scale 1 the width is 244. Scale 1.2 gives 292.8, expected as 293, while 0.85 would give
    // 207.4 and 1.5 would give 366, so those two rows show the limits 232 and 305. NaN compares
    // false with everything and could slip through a plain range check; it must act like scale 1.
    for (const Row& row : {Row{0.85, 232}, Row{1.0, 244}, Row{1.2, 293}, Row{1.5, 305},
                           Row{std::numeric_limits<double>::quiet_NaN(), 244}}) {
        EXPECT_EQ(ScrollingHUDLayout::panelWidth(row.scale), row.width) << row.scale;
        // The full layout must come out at the same width as the helper, whatever the status says.
        EXPECT_EQ(ScrollingHUDLayout::compute(row.scale, QStringLiteral("Status")).size.width(), row.width)
            << row.scale;
    }
}

TEST(ScrollingHUDLayout, ToggleButtonAndStatusDotFollowModeAndAccessibility)
{
    struct Row {
        bool trusted;
        Mode mode;
        L10nKey key;
        bool orange;
    };
    // Without trust the button offers to enable auto-scrolling in either mode listed. With trust
    // it says pause only while auto-scrolling runs, and resume in the other modes, the reached
    // limit included. The dot ignores trust: it is orange for paused alone.
    const Row rows[] = {
        {false, Mode::manualScrolling, L10nKey::scrollHudEnableAutoButton, false},
        {false, Mode::paused, L10nKey::scrollHudEnableAutoButton, true},
        {true, Mode::autoScrolling, L10nKey::scrollHudPauseButton, false},
        {true, Mode::manualScrolling, L10nKey::scrollHudResumeButton, false},
        {true, Mode::paused, L10nKey::scrollHudResumeButton, true},
        {true, Mode::reachedLimit, L10nKey::scrollHudResumeButton, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ScrollingHUDLayout::toggleKey(row.trusted, row.mode), row.key) << int(row.mode);
        EXPECT_EQ(ScrollingHUDLayout::statusDotColor(row.mode),
                  row.orange ? QColor(255, 149, 0) : QuilloraTheme::color(QuilloraTheme::ColorRole::accent));
    }
    // The separator is the multiplication sign, not the letter x, and the numbers carry no digit
    // grouping.
    EXPECT_EQ(ScrollingHUDLayout::sizeText(1600, 42000), QStringLiteral("1600 × 42000 px"));
}

TEST(ScrollingHUDLayout, PreviewIsFittedIntoTheBoxKeepingItsAspect)
{
    // The expected rectangles leave 4 free on each side of this box, so 212 x 150 is usable around
    // the centre (122, 119).
    const QRectF box(12, 40, 220, 158);
    struct Row {
        QSizeF image;
        QRectF fitted;
    };
    // The tall image is limited by height: 150 / 2000 = 0.075, so 100 becomes 7.5 wide, half of it
    // on each side of x = 122. The wide one is limited by width: 212 / 2000 = 0.106, which makes
    // 100 into 10.6 high. An empty image has no aspect to keep and must give an empty rectangle at
    // the centre, not a division by zero.
    const Row rows[] = {
        {QSizeF(100, 2000), QRectF(122 - 3.75, 44, 7.5, 150)}, // tall: a narrow strip in the middle
        {QSizeF(2000, 100), QRectF(16, 119 - 5.3, 212, 10.6)}, // wide: fills the width
        {QSizeF(0, 0), QRectF(122, 119, 0, 0)},
    };
    for (const Row& row : rows) {
        const QRectF fitted = ScrollingHUDLayout::fittedPreview(row.image, box);
        EXPECT_NEAR(fitted.x(), row.fitted.x(), 1e-9);
        EXPECT_NEAR(fitted.y(), row.fitted.y(), 1e-9);
        EXPECT_NEAR(fitted.width(), row.fitted.width(), 1e-9);
        EXPECT_NEAR(fitted.height(), row.fitted.height(), 1e-9);
    }
}

TEST(ScrollingHUDLayout, ALongStatusWrapsToItsLineLimitAndIsCut)
{
    const ScrollingHUDLayout one = ScrollingHUDLayout::compute(1.0, QStringLiteral("Paused"));
    // The one-line layout is the baseline for the height comparison below, so the test stops here
    // if the short text wraps.
    ASSERT_EQ(one.statusLines.size(), 1);
    const QString longText =
        QStringLiteral("Scroll down manually with wheel or trackpad, then press Done when the page has ended, "
                       "or Cancel to leave without a capture at all, whatever the page may still hold below "
                       "the part that was already taken");
    const ScrollingHUDLayout cut = ScrollingHUDLayout::compute(1.0, longText);
    ASSERT_EQ(cut.statusLines.size(), ScrollingHUDLayout::maxStatusLines);
    // U+2026 is the single ellipsis character. It marks the last line as shortened, where dropped
    // words would otherwise go unnoticed.
    EXPECT_TRUE(cut.statusLines.back().endsWith(QChar(0x2026)));
    EXPECT_GT(cut.size.height(), one.size.height());
    // The status rectangle spans its full number of lines, so its height divided by maxStatusLines
    // is one line. The panel must grow by exactly the added lines and by nothing else.
    EXPECT_EQ(cut.size.height() - one.size.height(),
              cut.statusText.height() * (ScrollingHUDLayout::maxStatusLines - 1) / ScrollingHUDLayout::maxStatusLines);

    // The controls sit inside the padding, the cancel button at the right, 6 after the toggle.
    for (double scale : {0.85, 1.0, 1.5}) {
        const ScrollingHUDLayout l = ScrollingHUDLayout::compute(scale, longText);
        // The padding of 12, the gap of 6 and the preview height of 158 stay the same at each of
        // these scales; only the width follows the scale. Done fills the width between both
        // paddings, hence 24.
        EXPECT_DOUBLE_EQ(l.cancelButton.right(), l.size.width() - 12);
        EXPECT_DOUBLE_EQ(l.toggleButton.right() + 6, l.cancelButton.left());
        EXPECT_DOUBLE_EQ(l.doneButton.width(), l.size.width() - 24);
        EXPECT_DOUBLE_EQ(l.previewBox.height(), 158);
        // The height is rounded up to a whole number, so the bottom padding can gain a fraction
        // but never lose one.
        EXPECT_DOUBLE_EQ(l.size.height(), std::ceil(l.cancelButton.bottom() + 12));
    }
}

// Every status the panel can show must fit whole in every language: a cut status
// loses the instruction after its colon.
TEST(ScrollingHUDLayout, EveryStatusFitsItsTwoLinesInEveryLanguage)
{
    const L10nKey statuses[] = {L10nKey::scrollHudAutoStatus,           L10nKey::scrollHudManualStatus,
                                L10nKey::scrollHudPausedStatus,         L10nKey::scrollHudBottomReached,
                                L10nKey::scrollHudLimitReached,         L10nKey::scrollHudNoRemoteControl,
                                L10nKey::scrollHudRemoteControlRefused, L10nKey::scrollHudWheelIgnored};
    for (const AppLanguage language : AppLanguages::allCases) {
        for (const L10nKey key : statuses) {
            const QString text = L10n::resolve(key, language);
            // Scale 1.5 is tried besides 1 because the panel's width stops at 305 there and no
            // longer grows in proportion, which can leave a line less room.
            for (const double scale : {1.0, 1.5}) {
                const ScrollingHUDLayout layout = ScrollingHUDLayout::compute(scale, text);
                // Wrapping may drop the space at a line break, so the joined lines can differ from
                // the text in whitespace alone. With whitespace removed from both sides, a
                // difference means that characters were cut or an ellipsis was added.
                const auto unspaced = [](QString line) {
                    return line.remove(QRegularExpression(QStringLiteral("\\s")));
                };
                EXPECT_EQ(unspaced(layout.statusLines.join(QString())), unspaced(text))
                    << qPrintable(rawValue(language)) << " at " << scale;
            }
        }
    }
}

TEST(ScrollingHUDState, EqualValuesNotifyNobody)
{
    ScrollingHUDState state;
    EXPECT_EQ(state.mode(), Mode::manualScrolling);
    // The spies are attached before the first setter, so a signal sent for an unchanged value
    // would be counted.
    QSignalSpy mode(&state, &ScrollingHUDState::modeChanged);
    QSignalSpy preview(&state, &ScrollingHUDState::previewImageChanged);
    QSignalSpy status(&state, &ScrollingHUDState::statusTextChanged);
    // These are the values a new state already holds: manual scrolling, a null image and an empty
    // wording.
    state.setMode(Mode::manualScrolling);
    state.setPreviewImage(QImage());
    state.setStatus(Wording());
    EXPECT_EQ(mode.count() + preview.count() + status.count(), 0);
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    state.setPreviewImage(image);
    state.setPreviewImage(image);
    EXPECT_EQ(preview.count(), 1);
    // This image has the same size and colour as the first, so comparing pixels would call them
    // equal. The second signal shows that the state tells images apart by identity, while the same
    // QImage set twice above counts once.
    QImage other(24, 24, QImage::Format_ARGB32_Premultiplied);
    other.fill(Qt::red);
    state.setPreviewImage(other);
    EXPECT_EQ(preview.count(), 2) << "another image object is a change";
    state.setMode(Mode::paused);
    state.setMode(Mode::paused);
    EXPECT_EQ(mode.count(), 1);
}

// The status stays in the language of the moment while the panel is up, and notifies the view.
TEST(ScrollingHUDState, TheStatusFollowsAChangeOfLanguage)
{
    ScrollingHUDState state;
    state.setStatus(L10nKey::scrollHudPausedStatus);
    QSignalSpy status(&state, &ScrollingHUDState::statusTextChanged);
    // The preference is set on the shared manager, not on this state, so the state has to hear of
    // it by itself. It can do so because it was given a key, not finished text, and can resolve
    // that key again.
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::ru));
    EXPECT_EQ(state.statusText(), L10n::t(L10nKey::scrollHudPausedStatus));
    EXPECT_EQ(status.count(), 1);
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    EXPECT_EQ(state.statusText(), QStringLiteral("Paused — scroll manually or click Done"));
    state.setStatus(L10nKey::scrollHudPausedStatus);
    // The change to Russian gave the first signal and the change back to English the second.
    // Setting the key already held must not add a third.
    EXPECT_EQ(status.count(), 2) << "the same status again notifies nobody";
}

TEST(ScrollingCaptureHUDView, ALongerStatusGivesThePanelANewFixedSize)
{
    // One size at a time (minimum = maximum): sway floats such a toplevel instead of tiling it.
    ScrollingHUDState state;
    // One word, then a status that needs both lines.
    state.setStatus(L10nKey::scrollHudPauseButton);
    // The scale comes from a callback, so a test can fix it without touching the application's
    // settings.
    ScrollingCaptureHUDView view(state, [] { return 1.0; });
    const QSize shortStatus = view.size();
    EXPECT_EQ(view.minimumSize(), shortStatus);
    EXPECT_EQ(view.maximumSize(), shortStatus);
    state.setStatus(L10nKey::scrollHudNoRemoteControl);
    // The view must resize during setStatus itself; no event loop runs between the call and this
    // check.
    EXPECT_GT(view.height(), shortStatus.height());
    // Minimum and maximum have to move together with the size. A maximum left at the old height
    // would hold the panel too low for its second line.
    EXPECT_EQ(view.minimumSize(), view.size());
    EXPECT_EQ(view.maximumSize(), view.size());
    EXPECT_EQ(view.size(), view.layout().size.toSize());
}

TEST(ScrollingCaptureHUDView, ButtonsCallTheirActionsAndTheViewSizesThePanel)
{
    ScrollingHUDState state;
    state.setStatus(L10nKey::scrollHudManualStatus);
    state.setPixelWidth(800);
    state.setPixelHeight(1200);
    // Each callback has its own counter, so a click that reaches the wrong action shows up as one
    // count too many and another too few.
    int done = 0, toggled = 0, enabled = 0, cancelled = 0;
    ScrollingCaptureHUDView view(state, [] { return 1.0; });
    view.onDone = [&] { ++done; };
    view.onTogglePause = [&] { ++toggled; };
    view.onEnableAutoScroll = [&] { ++enabled; };
    view.onCancel = [&] { ++cancelled; };
    EXPECT_EQ(view.size(), view.layout().size.toSize());
    EXPECT_EQ(view.sizeHint().width(), 244);
    test::saveForInspection(view.grab().toImage(), QStringLiteral("scrolling-hud-manual"));

    // The caller passes a rectangle from view.layout() at the time of the click, so each click
    // follows the layout after earlier state changes.
    const auto click = [&](const QRectF& rect) {
        QTest::mouseClick(&view, Qt::LeftButton, {}, rect.center().toPoint());
    };
    click(view.layout().doneButton);
    // The same button is clicked twice with different results. Without accessibility it calls
    // onEnableAutoScroll; once access is granted and auto-scrolling runs, it calls onTogglePause.
    click(view.layout().toggleButton);
    state.setHasAccessibility(true);
    state.setMode(Mode::autoScrolling);
    click(view.layout().toggleButton);
    click(view.layout().cancelButton);
    // The preview is not a control: this click must leave the four counters at 1.
    click(view.layout().previewBox);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(toggled, 1);
    EXPECT_EQ(cancelled, 1);

    QImage preview(200, 900, QImage::Format_ARGB32_Premultiplied);
    preview.fill(QColor(240, 240, 240));
    state.setPreviewImage(preview);
    test::saveForInspection(view.grab().toImage(), QStringLiteral("scrolling-hud-auto"));

    // A larger interface scale gives a wider panel, not clipped controls.
    ScrollingCaptureHUDView large(state, [] { return 1.5; });
    EXPECT_EQ(large.sizeHint().width(), 305);
    EXPECT_EQ(large.size(), large.sizeHint());
}

// Without a compositor the panel's window keeps what was drawn before: its 94 % fill over the old
// status left "Auto-scrolling… Click Pause anytime" faintly behind the new one for good. Painted
// over its previous picture, the panel looks as painted afresh.
TEST(ScrollingCaptureHUDView, ANewStatusLeavesNothingOfTheOldBehind)
{
    ScrollingHUDState state;
    state.setStatus(L10nKey::scrollHudAutoStatus);
    state.setMode(Mode::autoScrolling);
    ScrollingCaptureHUDView view(state, [] { return 1.0; });
    // This image plays the window's lasting surface. It is filled once and then painted twice,
    // with no clearing in between.
    QImage kept(view.size(), QImage::Format_ARGB32_Premultiplied);
    kept.fill(Qt::black);
    // Empty render flags leave out DrawWindowBackground, which is on by default, so the widget's
    // own painting is the only thing that can cover the old picture.
    view.render(&kept, QPoint(), QRegion(), QWidget::RenderFlags());
    state.setStatus(L10nKey::scrollHudWheelIgnored);
    // The stored picture can stand for the same window only while the size is unchanged. A taller
    // or shorter panel would also move the status area compared below.
    ASSERT_EQ(view.size(), kept.size()) << "both statuses take two lines";
    view.render(&kept, QPoint(), QRegion(), QWidget::RenderFlags());
    QImage fresh(view.size(), QImage::Format_ARGB32_Premultiplied);
    fresh.fill(Qt::black);
    view.render(&fresh, QPoint(), QRegion(), QWidget::RenderFlags());
    test::saveForInspection(kept, QStringLiteral("scrolling-hud-status-replaced"));
    // Only the status area is compared, as that is where the two texts differ. toAlignedRect
    // rounds outwards, so glyph edges on fractional coordinates are included.
    const QRect status = view.layout().statusText.toAlignedRect();
    const test::ImageDifference d = test::difference(kept.copy(status), fresh.copy(status));
    // A difference of one step leaves room for rounding when translucent colours are blended.
    EXPECT_LE(d.largest, 1);
}

TEST(ScrollBorderView, DashesRunTwoInsideTheEdgeAndLeaveTheInsideClear)
{
    ScrollBorderView border;
    // With 4 kept for the border on each side, this leaves a clear inside of 200 x 100.
    border.resize(208, 108);
    QImage image(border.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the image transparent where the border
    // paints nothing, so alpha 0 means untouched.
    border.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    test::saveForInspection(image, QStringLiteral("scroll-border"));
    const QColor brand = QuilloraTheme::color(QuilloraTheme::ColorRole::accent);
    // The top edge from the corner: 8 on, then 5 off.
    const QColor on = image.pixelColor(6, 2);
    // The tolerance of 8 per channel allows for blending along the dash.
    EXPECT_NEAR(on.red(), brand.red(), 8);
    EXPECT_NEAR(on.green(), brand.green(), 8);
    EXPECT_NEAR(on.blue(), brand.blue(), 8);
    // x = 12 lies in the first gap, so a solid line would fail here.
    EXPECT_EQ(qAlpha(image.pixel(12, 2)), 0);
    // Nothing 4 or more inside the edge: the captured region is clean.
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}
