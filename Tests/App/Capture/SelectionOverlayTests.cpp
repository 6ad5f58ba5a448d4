#include "Capture/Selection/OverlayPanel.h"
#include "Capture/Selection/SelectionOverlayController.h"
#include "Capture/Selection/SelectionOverlayPainter.h"
#include "Capture/Selection/SelectionOverlayView.h"
#include "Localization/Fonts.h"
#include "Localization/LocalizationManager.h"
#include "Support/FakeCapturePlatform.h"
#include "Support/FakeClipboard.h"
#include "Support/ManualScheduler.h"
#include "Support/PaintCounter.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QBackingStore>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

using View = SelectionOverlayView;

// A view over a 1000 x 800 screen at (0, 0) whose callbacks are recorded: its own points and the
// global ones are the same.
struct ViewFixture : ::testing::Test {
    QStringList log;
    std::optional<Rect> area;
    std::optional<Rect> scrollArea;
    bool areaHadSnapshot = false;
    QString copiedHex;

    std::unique_ptr<View> make(SelectionMode mode, bool withSnapshot = true,
                               std::vector<SelectableWindowInfo> windows = {})
    {
        View::Callbacks c;
        c.selectArea = [this](const Rect& r, const std::optional<FrozenDisplaySnapshot>& s) {
            area = r;
            areaHadSnapshot = s.has_value();
            log << "area";
        };
        c.selectWindow = [this](std::uint32_t id) { log << QStringLiteral("window %1").arg(id); };
        c.selectScrollArea = [this](const Rect& r) {
            scrollArea = r;
            log << "scroll";
        };
        c.copyHexColor = [this](const QString& hex, double, double, double) {
            copiedHex = hex;
            log << "color";
        };
        c.selectMode = [this](SelectionMode m) { log << QStringLiteral("mode %1").arg(static_cast<int>(m)); };
        c.toggleMode = [this] { log << "toggleMode"; };
        c.toggleFreeze = [this] { log << "freeze"; };
        c.toggleCursor = [this] { log << "cursor"; };
        c.cancel = [this] { log << "cancel"; };
        c.writeHexToClipboard = [this](const QString& hex) { log << "clipboard " + hex; };
        std::optional<FrozenDisplaySnapshot> snapshot;
        if (withSnapshot) {
            QImage image(2000, 1600, QImage::Format_RGB32);
            image.fill(QColor(0x12, 0xAB, 0xEF));
            snapshot = FrozenDisplaySnapshot{1, image, 2.0, Rect(0, 0, 1000, 800)};
        }
        return std::make_unique<View>(Rect(0, 0, 1000, 800), 2.0, mode, std::move(windows), snapshot, true, false,
                                      QString(), c);
    }
};

} // namespace

TEST_F(ViewFixture, DragShapesWithShiftOptionAndSpace)
{
    const struct {
        View::Modifiers modifiers;
        Point to;
        Rect expected;
    } cases[] = {
        {{}, Point(130, 710), Rect(100, 700, 30, 10)},
        {{true, false}, Point(130, 710), Rect(100, 700, 30, 30)}, // a square extending down
        {{false, true}, Point(130, 710), Rect(70, 690, 60, 20)}, // centred on the press
    };
    for (const auto& c : cases) {
        auto view = make(SelectionMode::area);
        view->mouseDown(Point(100, 700));
        view->mouseDragged(c.to, c.modifiers);
        ASSERT_TRUE(view->selectionRect());
        EXPECT_EQ(*view->selectionRect(), c.expected);
    }

    auto view = make(SelectionMode::area);
    view->mouseDown(Point(100, 700));
    view->mouseDragged(Point(150, 650), {});
    view->keyDown(Qt::Key_Space);
    view->mouseDragged(Point(170, 640), {});
    EXPECT_EQ(*view->selectionRect(), Rect(120, 640, 50, 50)) << "Space moves the rectangle";
    view->keyUp(Qt::Key_Space);
    view->mouseDragged(Point(200, 600), {});
    EXPECT_EQ(*view->selectionRect(), Rect(120, 600, 80, 90)) << "then resizes from the moved anchor";
    view->mouseUp();
    EXPECT_EQ(area, Rect(120, 600, 80, 90));
    EXPECT_TRUE(areaHadSnapshot);
}

TEST_F(ViewFixture, MouseUpRulesPerMode)
{
    const SelectableWindowInfo tall{5, "T", "App", Rect(300, 400, 60, 100)};
    const SelectableWindowInfo thin{6, "N", "App", Rect(600, 200, 59, 300)};
    const struct {
        SelectionMode mode;
        Point from, to;
        QString expected;
    } cases[] = {
        {SelectionMode::area, Point(10, 790), Point(15, 700), ""}, // 5 wide: dropped
        {SelectionMode::area, Point(10, 790), Point(16, 784), "area"},
        {SelectionMode::scroll, Point(10, 790), Point(49, 590), ""}, // 39 x 200: dropped
        {SelectionMode::scroll, Point(10, 790), Point(50, 710), "scroll"},
        {SelectionMode::scroll, Point(310, 490), Point(312, 488), "scroll"}, // a click on a 60 x 100 window
        {SelectionMode::scroll, Point(610, 490), Point(612, 488), ""}, // a click on a 59-wide one
        {SelectionMode::window, Point(320, 480), Point(400, 400), "window 5"},
        {SelectionMode::window, Point(900, 100), Point(950, 50), ""}, // no window there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.to.x);
        log.clear();
        auto view = make(c.mode, true, {tall, thin});
        view->mouseMoved(c.from);
        view->mouseDown(c.from);
        view->mouseDragged(c.to, {});
        view->mouseUp();
        EXPECT_EQ(log.join(","), c.expected);
        if (c.mode != SelectionMode::window && c.expected.isEmpty()) {
            EXPECT_FALSE(view->selectionRect()) << "a dropped drag is cleared";
        }
    }
    EXPECT_EQ(scrollArea, tall.frame);
}

TEST_F(ViewFixture, KeysByPositionAndTheirModeConditions)
{
    const struct {
        SelectionMode mode;
        bool snapshot;
        Qt::Key key;
        QString expected;
    } cases[] = {
        {SelectionMode::area, true, Qt::Key_C, "clipboard #12ABEF,color"},
        {SelectionMode::window, true, Qt::Key_C, ""},
        {SelectionMode::area, false, Qt::Key_C, ""},
        {SelectionMode::area, true, Qt::Key_F, "freeze"},
        {SelectionMode::window, true, Qt::Key_F, ""},
        {SelectionMode::scroll, true, Qt::Key_M, ""},
        {SelectionMode::window, true, Qt::Key_M, "cursor"},
        {SelectionMode::window, true, Qt::Key_S, "mode 2"},
        {SelectionMode::area, true, Qt::Key_Tab, "toggleMode"},
        {SelectionMode::scroll, true, Qt::Key_Escape, "cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " key " << c.key);
        log.clear();
        auto view = make(c.mode, c.snapshot);
        view->mouseMoved(Point(500, 400));
        EXPECT_TRUE(view->keyDown(c.key)) << "listed keys are swallowed even when they do nothing";
        EXPECT_EQ(log.join(","), c.expected);
    }
    auto view = make(SelectionMode::area);
    EXPECT_FALSE(view->keyDown(Qt::Key_Q)) << "other keys go on";
    view->rightMouseDown();
    EXPECT_EQ(log.back(), "cancel");
}

TEST_F(ViewFixture, PixelCoordinatesCountRowsFromTheTopAndClamp)
{
    auto view = make(SelectionMode::area);
    EXPECT_EQ(view->pixelCoordinate(Point(0, 0)), std::make_pair(0, 0));
    EXPECT_EQ(view->pixelCoordinate(Point(10.4, 10)), std::make_pair(20, 20));
    EXPECT_EQ(view->pixelCoordinate(Point(1000, 800)), std::make_pair(1999, 1599));
    EXPECT_DOUBLE_EQ(SelectionOverlayPainter::cornerTickLength(30, 20), 20.0 / 3);
    EXPECT_DOUBLE_EQ(SelectionOverlayPainter::cornerTickLength(300, 200), 14.0);
}

// A drag on into the next screen showed its whole size while only this screen's part was stored.
TEST_F(ViewFixture, ADragIntoAnotherScreenMeasuresAndSelectsThePartOnThisScreen)
{
    const struct {
        SelectionMode mode;
        Point from, to;
        Rect selected;
    } cases[] = {
        {SelectionMode::area, Point(580, 700), Point(1480, 300), Rect(580, 300, 420, 400)},
        {SelectionMode::area, Point(300, 100), Point(100, -400), Rect(100, 0, 200, 100)},
        {SelectionMode::scroll, Point(900, 700), Point(-100, 400), Rect(0, 400, 900, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        area.reset();
        scrollArea.reset();
        auto view = make(c.mode);
        view->mouseDown(c.from);
        view->mouseDragged(c.to, {});
        EXPECT_EQ(view->selectionOnScreen(), c.selected) << "what the size label reads";
        view->mouseUp();
        EXPECT_EQ(c.mode == SelectionMode::area ? area : scrollArea, c.selected);
    }
}

TEST_F(ViewFixture, DrawingRecordsHitRectanglesThatTheClicksUse)
{
    auto view = make(SelectionMode::area);
    view->mouseMoved(Point(500, 500));
    view->mouseDown(Point(400, 500));
    view->mouseDragged(Point(700, 300), {});
    QImage canvas(1000, 800, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    SelectionOverlayPainter::paint(painter, *view, true);
    painter.end();
    saveForInspection(canvas, "capture-overlay-offscreen");
    const View::HitRects hits = view->hitRects();
    EXPECT_FALSE(hits.freezePill.isEmpty());
    EXPECT_GT(hits.cancelPill.minX(), hits.cursorPill.maxX());
    EXPECT_LE(hits.areaTab.maxY(), 60);
    // Inside the selection the frozen picture shows undimmed; outside it is dimmed.
    EXPECT_EQ(QColor(canvas.pixel(550, 400)), QColor(0x12, 0xAB, 0xEF));
    EXPECT_LT(qBlue(canvas.pixel(100, 700)), 0xEF);

    log.clear();
    auto fresh = make(SelectionMode::area);
    fresh->setHitRects(hits);
    fresh->mouseDown(hits.windowTab.center());
    fresh->mouseDown(hits.freezePill.center());
    fresh->mouseDown(hits.cancelPill.center());
    EXPECT_EQ(log.join(","), "mode 1,freeze,cancel");
}

// The mode bar and its hint pills grow with the interface scale: they stayed at 1 beside the
// editor's texts at 1.5.
TEST_F(ViewFixture, TheBarsAndHintsFollowTheInterfaceScale)
{
    const auto hitsAt = [this](double scale) {
        auto view = make(SelectionMode::area);
        view->setInterfaceScale(scale);
        QImage canvas(1000, 800, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        SelectionOverlayPainter::paint(painter, *view, true);
        painter.end();
        if (scale > 1)
            saveForInspection(canvas, "capture-overlay-scale-1.5");
        return view->hitRects();
    };
    const View::HitRects one = hitsAt(1.0);
    const View::HitRects larger = hitsAt(1.5);
    EXPECT_DOUBLE_EQ(one.areaTab.height(), 28);
    EXPECT_DOUBLE_EQ(larger.areaTab.height(), 42);
    EXPECT_NEAR(larger.areaTab.width() / one.areaTab.width(), 1.5, 0.1);
    EXPECT_NEAR(larger.cancelPill.height() / one.cancelPill.height(), 1.5, 0.1);
    // The pills still sit in a row beside the tabs.
    EXPECT_GT(larger.freezePill.minX(), larger.scrollTab.maxX());
    EXPECT_GT(larger.cancelPill.minX(), larger.cursorPill.maxX());
}

namespace {

void settleEvents()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }
}

} // namespace

namespace {

struct ControllerFixture : ::testing::Test {
    FakeDisplaySource displays;
    FakeEscapeKey escape;
    ManualScheduler scheduler;
    FakeClipboard clipboard;
    FakeCompositor compositor;
    // The settings' interface scale, as the program hands it over.
    double uiScale = 1.0;
    SelectionOverlayController controller{displays,  escape,     scheduler,
                                          clipboard, compositor, [this] { return uiScale; }};
    std::vector<SelectionOutcome> outcomes;

    ControllerFixture()
    {
        displays.add(QRect(0, 0, 800, 600));
        displays.add(QRect(800, 0, 800, 600));
        displays.mouse = Point(900, 500);
    }
    void begin(SelectionMode mode, bool withSnapshot = true, bool freeze = true)
    {
        std::map<std::uint32_t, FrozenDisplaySnapshot> snapshots;
        if (withSnapshot) {
            QImage image(800, 600, QImage::Format_RGB32);
            image.fill(Qt::red);
            snapshots[1] = FrozenDisplaySnapshot{1, image, 1, Rect(0, 0, 800, 600)};
        }
        controller.beginSelection(mode, {}, snapshots, freeze, false, QString(), {},
                                  [this](SelectionOutcome o) { outcomes.push_back(std::move(o)); });
    }
    View& view(std::size_t i) { return controller.panels().at(i)->view(); }
};

} // namespace

// Each selection's bars are drawn at the settings' interface scale as it is when the selection
// begins, kept panels included.
TEST_F(ControllerFixture, EachSelectionIsDrawnAtTheSettingsInterfaceScale)
{
    const auto barHeightAt = [this](double scale) {
        uiScale = scale;
        begin(SelectionMode::area);
        QImage canvas(800, 600, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        SelectionOverlayPainter::paint(painter, view(0), false);
        painter.end();
        const double height = view(0).hitRects().areaTab.height();
        controller.dismiss();
        return height;
    };
    EXPECT_DOUBLE_EQ(barHeightAt(1.0), 28);
    EXPECT_DOUBLE_EQ(barHeightAt(1.5), 42);
    EXPECT_DOUBLE_EQ(barHeightAt(1.0), 28);
}

TEST_F(ControllerFixture, FrozenAreaArrivesAtOnceLiveAfterThePanelsHaveGone)
{
    begin(SelectionMode::area);
    ASSERT_EQ(controller.panels().size(), 2u);
    EXPECT_TRUE(escape.isHeld());
    view(0).mouseDown(Point(10, 590));
    view(0).mouseDragged(Point(110, 540), {});
    view(0).mouseUp();
    ASSERT_EQ(outcomes.size(), 1u);
    const auto& frozen = std::get<SelectionOutcomes::Area>(outcomes[0]);
    EXPECT_TRUE(frozen.frozenSnapshot);
    EXPECT_FALSE(controller.isActive());
    EXPECT_FALSE(escape.isHeld());

    // The second screen has no snapshot: it is live, and its area waits 80 ms.
    begin(SelectionMode::area);
    view(1).mouseDown(Point(10, 590));
    view(1).mouseDragged(Point(110, 540), {});
    view(1).mouseUp();
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(controller.isActive());
    scheduler.advance(SelectionOverlayController::liveDeliveryDelay - std::chrono::milliseconds(1));
    EXPECT_EQ(outcomes.size(), 1u);
    scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(outcomes.size(), 2u);
    const auto& live = std::get<SelectionOutcomes::Area>(outcomes[1]);
    EXPECT_FALSE(live.frozenSnapshot);
    EXPECT_EQ(live.rect, Rect(810, 540, 100, 50)) << "the panel's screen origin plus the local rectangle";
}

TEST_F(ControllerFixture, AFrozenAreaIsDeliveredWhileThePanelsStillHoldTheInput)
{
    // What the completion does with the area (the copy) needs a window of ours that has the input.
    bool openDuringCompletion = false;
    bool beginAnother = true;
    auto select = [&] {
        controller.beginSelection(
            SelectionMode::area, {},
            {{1, FrozenDisplaySnapshot{1, QImage(800, 600, QImage::Format_RGB32), 1, Rect(0, 0, 800, 600)}}}, true,
            false, QString(), {}, [&](SelectionOutcome o) {
                openDuringCompletion = controller.isActive() && controller.panels().at(0)->isVisible();
                outcomes.push_back(std::move(o));
                if (std::exchange(beginAnother, false)) {
                    begin(SelectionMode::window);
                }
            });
        view(0).mouseDown(Point(10, 590));
        view(0).mouseDragged(Point(110, 540), {});
        view(0).mouseUp();
    };
    select();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(openDuringCompletion);
    EXPECT_TRUE(controller.isActive()) << "the selection the completion began stays open";
    EXPECT_EQ(controller.mode(), SelectionMode::window);

    select();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(openDuringCompletion);
    EXPECT_FALSE(controller.isActive()) << "the panels close once the completion has run";
    EXPECT_FALSE(escape.isHeld());
}

TEST_F(ControllerFixture, OneOutcomePerSelectionAndNoneForASupersededOne)
{
    begin(SelectionMode::area);
    begin(SelectionMode::window);
    View& panelView = view(0); // the panel lives until the event loop deletes it
    escape.press();
    panelView.keyDown(Qt::Key_Escape);
    escape.press();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<SelectionOutcomes::Cancelled>(outcomes[0]));
}

TEST_F(ControllerFixture, WhereOnlyTheFrozenPictureExistsFOffersNoLive)
{
    // Wayland: the opaque overlay shows the snapshot whatever the setting says.
    controller.setFrozenOnly(true);
    begin(SelectionMode::area, true, false);
    EXPECT_TRUE(controller.isFrozen()) << "frozen although the setting is off";
    EXPECT_TRUE(view(0).isFrozen());
    EXPECT_FALSE(view(0).offersLive());
    view(0).keyDown(Qt::Key_F);
    EXPECT_TRUE(view(0).isFrozen()) << "F does not switch to a live view that is not there";
    QImage canvas(800, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    SelectionOverlayPainter::paint(painter, view(0), false);
    painter.end();
    EXPECT_TRUE(view(0).hitRects().freezePill.isEmpty()) << "no Live pill";
    EXPECT_FALSE(view(0).hitRects().cursorPill.isEmpty());
    // Scrolling reads a stream; back in the area mode the picture is frozen again.
    view(0).keyDown(Qt::Key_S);
    EXPECT_FALSE(view(0).isFrozen());
    view(0).keyDown(Qt::Key_Tab);
    EXPECT_EQ(controller.mode(), SelectionMode::area);
    EXPECT_TRUE(view(0).isFrozen());
    controller.dismiss();
}

TEST_F(ControllerFixture, ScrollUnfreezesForTheRestOfTheSelectionUntilF)
{
    begin(SelectionMode::area);
    EXPECT_TRUE(view(0).isFrozen());
    EXPECT_FALSE(view(1).isFrozen()) << "a screen without a snapshot is always live";
    view(0).keyDown(Qt::Key_S);
    EXPECT_EQ(controller.mode(), SelectionMode::scroll);
    EXPECT_FALSE(view(0).isFrozen());
    view(0).keyDown(Qt::Key_Tab);
    EXPECT_EQ(controller.mode(), SelectionMode::area);
    EXPECT_FALSE(view(0).isFrozen());
    view(0).keyDown(Qt::Key_F);
    EXPECT_TRUE(view(0).isFrozen());
    std::vector<bool> toggles;
    controller.dismiss();
    controller.beginSelection(
        SelectionMode::window, {}, {}, true, false, QString(), [&](bool on) { toggles.push_back(on); },
        [](SelectionOutcome) {});
    EXPECT_FALSE(controller.isFrozen()) << "nothing to freeze without snapshots";
    view(1).keyDown(Qt::Key_M);
    EXPECT_EQ(toggles, std::vector<bool>{true});
    EXPECT_TRUE(view(0).captureCursor()) << "every screen shows the new pointer choice";
}

TEST_F(ControllerFixture, ColourPickPutsTheHexOnTheClipboard)
{
    begin(SelectionMode::area);
    view(0).mouseMoved(Point(100, 100));
    view(0).keyDown(Qt::Key_C);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(std::get<SelectionOutcomes::CopiedColor>(outcomes[0]).hex, "#FF0000");
    EXPECT_EQ(clipboard.data("text/plain"), "#FF0000");
}

TEST_F(ControllerFixture, ThePanelUnderThePointerTakesTheKeys)
{
    begin(SelectionMode::area);
    ASSERT_EQ(controller.panels().size(), 2u);
    OverlayPanel* left = controller.panels()[0];
    OverlayPanel* right = controller.panels()[1];
    EXPECT_EQ(controller.keyPanel(), right) << "the pointer starts on the right screen";
    // Entering and pressing, again and again, each hand the keys to the panel they happen in.
    for (int round = 0; round < 2; ++round) {
        QEnterEvent enter(QPointF(100, 100), QPointF(100, 100), QPointF(100, 100));
        QApplication::sendEvent(left, &enter);
        EXPECT_EQ(controller.keyPanel(), left);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(850, 50), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(right, &press);
        EXPECT_EQ(controller.keyPanel(), right);
    }
    controller.dismiss();
    EXPECT_EQ(controller.keyPanel(), nullptr);
}

TEST_F(ControllerFixture, TheCrosshairStartsWhereThePointerIsOrWaitsForItsFirstEvent)
{
    // The pointer at (900, 500) in global pixels: (100, 500) from the right screen's top-left.
    const struct {
        const char* what;
        bool known;
        bool inside;
    } rows[] = {
        {"a place the platform reads (X11)", true, true},
        {"a guess from the focused output (Wayland)", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        displays.pointerKnown = row.known;
        begin(SelectionMode::area);
        ASSERT_EQ(controller.panels().size(), 2u);
        EXPECT_EQ(controller.keyPanel(), controller.panels()[1]);
        EXPECT_EQ(view(1).isMouseInside(), row.inside);
        if (row.inside) {
            EXPECT_EQ(view(1).mouseLocalPoint(), Point(100, 500));
        }
        // The pointer's first event tells where it is.
        QEnterEvent enter(QPointF(300, 200), QPointF(1100, 200), QPointF(1100, 200));
        QApplication::sendEvent(controller.panels()[1], &enter);
        EXPECT_TRUE(view(1).isMouseInside());
        EXPECT_EQ(view(1).mouseLocalPoint(), Point(300, 200));
        controller.dismiss();
    }
}

TEST_F(ControllerFixture, EachScreenKeepsItsPanelFromOneSelectionToTheNext)
{
    begin(SelectionMode::area);
    ASSERT_EQ(controller.panels().size(), 2u);
    std::vector<OverlayPanel*> first = controller.panels();
    // Lets the event loop run, deferred deletions included.
    const auto settle = [] {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    settle();
    std::vector<QPointer<OverlayPanel>> kept;
    std::vector<QBackingStore*> stores;
    std::vector<WId> windows;
    for (OverlayPanel* panel : first) {
        kept.emplace_back(panel);
        ASSERT_NE(panel->backingStore(), nullptr);
        stores.push_back(panel->backingStore());
        windows.push_back(panel->winId());
    }
    // Ended by a key, by the program, or superseded by the next selection: the same windows return.
    const std::function<void()> endings[] = {
        [this] { view(0).keyDown(Qt::Key_Escape); },
        [this] { controller.dismiss(); },
        [] {},
    };
    for (const auto& end : endings) {
        end();
        settle();
        begin(SelectionMode::window);
        ASSERT_EQ(controller.panels(), first);
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i]->backingStore(), stores[i]);
            EXPECT_EQ(first[i]->winId(), windows[i]);
            EXPECT_TRUE(first[i]->isVisible());
        }
        EXPECT_EQ(view(0).mode(), SelectionMode::window) << "each selection brings its own view";
    }

    // A screen that changed gets a new panel, and the old one goes; the other stays.
    controller.dismiss();
    displays.geometries[1].logical = QRect(800, 0, 1024, 768);
    begin(SelectionMode::area);
    settle();
    EXPECT_EQ(controller.panels()[0], first[0]);
    EXPECT_TRUE(kept[0]);
    EXPECT_FALSE(kept[1]);

    // After a long idle the spares stay while the machine has memory to spare...
    controller.setAvailableMemory([] { return std::optional<qint64>(qint64(64) << 30); });
    controller.dismiss();
    scheduler.advance(SelectionOverlayController::spareLifetime * 3);
    settle();
    EXPECT_TRUE(kept[0]);
    // ...and give it back once it runs short, or where it cannot be told.
    for (const std::optional<qint64> available : {std::optional<qint64>(qint64(8) << 20), std::optional<qint64>()}) {
        begin(SelectionMode::area);
        ASSERT_EQ(controller.panels()[0], first[0]);
        controller.dismiss();
        controller.setAvailableMemory([available] { return available; });
        scheduler.advance(SelectionOverlayController::spareLifetime - std::chrono::milliseconds(1));
        settle();
        EXPECT_TRUE(kept[0]);
        scheduler.advance(std::chrono::milliseconds(1));
        settle();
        EXPECT_FALSE(kept[0]);
        if (!kept[0]) {
            // The next round starts from a panel kept again.
            begin(SelectionMode::area);
            first[0] = controller.panels()[0];
            kept[0] = first[0];
        }
    }
}

TEST(SelectionOverlayControllerTest, ReadsTheSystemsAvailableMemory)
{
    // The kept panels' review reads it: none would let them go after every idle time.
    const std::optional<qint64> available = SelectionOverlayController::systemAvailableMemory();
    ASSERT_TRUE(available.has_value());
    EXPECT_GT(*available, qint64(1) << 20);
}

TEST_F(ControllerFixture, TheFirstSelectionAfterStartPaintsFromPreparedParts)
{
    const auto settle = [] {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto overlayPanels = [] {
        std::vector<OverlayPanel*> panels;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* panel = qobject_cast<OverlayPanel*>(w)) {
                panels.push_back(panel);
            }
        }
        std::sort(panels.begin(), panels.end(), [](OverlayPanel* a, OverlayPanel* b) {
            return a->display().frame.minX() < b->display().frame.minX();
        });
        return panels;
    };
    ASSERT_TRUE(overlayPanels().empty());
    controller.prepare();
    settle();
    const std::vector<OverlayPanel*> prepared = overlayPanels();
    ASSERT_EQ(prepared.size(), 2u);
    struct Parts {
        WId window;
        QBackingStore* store;
        const uchar* pixels;
    };
    std::vector<Parts> parts;
    for (OverlayPanel* panel : prepared) {
        EXPECT_FALSE(panel->isVisible()) << "made, not shown";
        ASSERT_TRUE(panel->testAttribute(Qt::WA_WState_Created));
        ASSERT_NE(panel->backingStore(), nullptr);
        const auto* image = dynamic_cast<QImage*>(panel->backingStore()->paintDevice());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size(), panel->size() * panel->devicePixelRatio()) << "the store has the panel's size";
        parts.push_back({panel->winId(), panel->backingStore(), image->constBits()});
    }
    // Preparing again (the tray's signal and the start's timer both ask) makes nothing new.
    controller.prepare();
    settle();
    EXPECT_EQ(overlayPanels(), prepared);

    PaintCounter counter;
    begin(SelectionMode::area);
    ASSERT_EQ(controller.panels(), prepared);
    controller.panels()[1]->installEventFilter(&counter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.full > 0; }, 5000));
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        EXPECT_EQ(prepared[i]->winId(), parts[i].window);
        EXPECT_EQ(prepared[i]->backingStore(), parts[i].store);
        const auto* image = dynamic_cast<QImage*>(prepared[i]->backingStore()->paintDevice());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->constBits(), parts[i].pixels) << "the store's pixels are the prepared ones";
    }
    // The selection's own view, not the one the preparation painted.
    EXPECT_EQ(view(1).mouseLocalPoint(), Point(100, 500));
    controller.panels()[1]->removeEventFilter(&counter);
    controller.dismiss();
    settle();
    EXPECT_EQ(overlayPanels(), prepared) << "kept for the next selection";
}

TEST(SelectionOverlayPainterTest, TheLoupesCoordinateLineFitsTheLoupeInEveryLanguage)
{
    const struct {
        long long x;
        long long y;
    } places[] = {{0, 0}, {1620, 1000}, {3839, 2159}, {10239, 4319}};
    const QFont usual = Fonts::make(9.5, FontWeight::regular, FontDesign::monospaced);
    for (const auto& language : AppLanguages::table) {
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(language.value));
        for (const auto& place : places) {
            const QString line = SelectionOverlayPainter::coordinateLine(place.x, place.y);
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(QLatin1String(language.name), line).toStdString());
            const QFont font = SelectionOverlayPainter::coordinateFont(line);
            EXPECT_LE(Fonts::measureLine(line, font).width(), SelectionOverlayPainter::loupeTextRoom);
        }
        // A short line keeps the loupe's usual size.
        EXPECT_EQ(SelectionOverlayPainter::coordinateFont(SelectionOverlayPainter::coordinateLine(0, 0)).pointSizeF(),
                  usual.pointSizeF());
    }
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
}

TEST_F(ControllerFixture, OneSelectionStartPaintsOneFullFrameAndAMoveOnlyWhatMoved)
{
    displays.pointerKnown = true;
    // Twice: with a new panel, then with the one kept from the first selection.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        PaintCounter counters[2];
        begin(SelectionMode::area);
        ASSERT_EQ(controller.panels().size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            controller.panels()[i]->installEventFilter(&counters[i]);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return counters[1].full > 0; }, 5000));
        settleEvents();
        // The pointer's first event, where it was seeded, changes nothing.
        QEnterEvent enter(QPointF(100, 500), QPointF(900, 500), QPointF(900, 500));
        QApplication::sendEvent(controller.panels()[1], &enter);
        settleEvents();
        // Activation, focus and the seeded place add no paint. (The offscreen platform's own
        // pointer, at the left screen's corner, enters that panel and draws its crosshair there.)
        for (const PaintCounter& c : counters) {
            EXPECT_EQ(c.full, 1);
        }
        EXPECT_EQ(counters[1].partial, 0);

        QMouseEvent move(QEvent::MouseMove, QPointF(140, 460), QPointF(940, 460), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(controller.panels()[1], &move);
        settleEvents();
        EXPECT_EQ(counters[1].full, 1);
        EXPECT_EQ(counters[1].partial, 1);
        // The crosshair's two lines and the loupe, where they were and where they are.
        EXPECT_LT(counters[1].largestPartial, 800 * 600 / 8);
        for (std::size_t i = 0; i < 2; ++i) {
            controller.panels()[i]->removeEventFilter(&counters[i]);
        }
        controller.dismiss();
        settleEvents();
    }
}

TEST(SelectionOverlayPainterTest, RepaintingWhatMovedGivesTheFullFramesPixels)
{
    // A picture whose every pixel differs, so that any part left unpainted shows.
    QImage picture(1600, 1000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
        }
    }
    SelectableWindowInfo editor;
    editor.id = 7;
    editor.appName = QStringLiteral("Editor");
    editor.title = QStringLiteral("notes.txt");
    editor.frame = Rect(100, 120, 500, 400);
    SelectableWindowInfo terminal = editor;
    terminal.id = 8;
    terminal.appName = QStringLiteral("Terminal");
    terminal.frame = Rect(620, 300, 300, 280);
    const auto makeView = [&](SelectionMode mode) {
        return std::make_unique<View>(Rect(0, 0, 800, 500), 2.0, mode, std::vector{editor, terminal},
                                      FrozenDisplaySnapshot{1, picture, 2.0, Rect(0, 0, 800, 500)}, true, false,
                                      QString(), View::Callbacks{});
    };
    const auto full = [](View& view) {
        QImage frame(1600, 1000, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(2.0);
        frame.fill(Qt::black);
        QPainter p(&frame);
        SelectionOverlayPainter::paint(p, view, false);
        return frame;
    };
    using Step = std::function<void(View&)>;
    const struct {
        const char* what;
        SelectionMode mode;
        Step before;
        Step step;
    } rows[] = {
        {"the crosshair and the loupe move", SelectionMode::area,
         [](View& v) {
             v.mouseEntered({300, 200});
         },
         [](View& v) {
             v.mouseMoved({340.5, 260.25});
         }},
        {"the loupe flips at the screen's corner", SelectionMode::area,
         [](View& v) {
             v.mouseEntered({600, 300});
         },
         [](View& v) {
             v.mouseMoved({790, 495});
         }},
        {"the pointer leaves", SelectionMode::area,
         [](View& v) {
             v.mouseEntered({300, 200});
         },
         [](View& v) { v.mouseExited(); }},
        {"a drag grows the selection", SelectionMode::area,
         [](View& v) {
             v.mouseEntered({200, 150});
             v.mouseDown({200, 150});
             v.mouseDragged({400, 300}, {});
         },
         [](View& v) {
             v.mouseDragged({520, 180}, {});
         }},
        {"a drag starts", SelectionMode::area,
         [](View& v) {
             v.mouseEntered({200, 150});
             v.mouseDown({200, 150});
         },
         [](View& v) {
             v.mouseDragged({260, 230}, {});
         }},
        {"another window comes under the pointer", SelectionMode::window,
         [](View& v) {
             v.mouseEntered({300, 300});
         },
         [](View& v) {
             v.mouseMoved({700, 400});
         }},
        {"a scroll area's drag leaves the window", SelectionMode::scroll,
         [](View& v) {
             v.mouseEntered({300, 300});
             v.mouseDown({300, 300});
         },
         [](View& v) {
             v.mouseDragged({500, 450}, {});
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Clipped by the painter, or as a widget's repaint is, by the engine in device pixels.
        for (const bool systemClip : {false, true}) {
            SCOPED_TRACE(systemClip ? "system clip" : "painter clip");
            std::unique_ptr<View> view = makeView(row.mode);
            row.before(*view);
            QImage shown = full(*view);
            const QRegion before = SelectionOverlayPainter::movingArea(*view);
            row.step(*view);
            const QRegion damage = before.united(SelectionOverlayPainter::movingArea(*view));
            if (systemClip) {
                shown.paintEngine()->setSystemClip(QTransform::fromScale(2, 2).map(damage));
            }
            {
                QPainter p(&shown);
                if (!systemClip) {
                    p.setClipRegion(damage);
                }
                SelectionOverlayPainter::paint(p, *view, false);
            }
            shown.paintEngine()->setSystemClip(QRegion());
            const QImage expected = full(*view);
            EXPECT_EQ(shown, expected);
            if (shown != expected) {
                test::saveForInspection(shown, QStringLiteral("overlay-moved-%1").arg(&row - rows));
                test::saveForInspection(expected, QStringLiteral("overlay-full-%1").arg(&row - rows));
            }
        }
    }
}
