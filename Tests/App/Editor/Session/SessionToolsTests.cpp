// The tool-change rule, the pending crop, the whole-canvas selection and the zoom steps.
#include "SessionFixture.h"

namespace quillora::test {
namespace {

// Adds to the session fixture only a way to open a capture with a chosen crop and margins. Tests
// whose cases come in a table open a new capture for each row where one row's crop or undo history
// could leak into the next.
class Tools : public SessionTest {
protected:
    // An 800 x 600 point capture, optionally with a stored crop and margins.
    CaptureItem openCanvas(std::optional<Rect> crop = std::nullopt, CanvasExpansion margins = {})
    {
        // With the default arguments the state has no crop and no margins, so the canvas is
        // exactly the image.
        AnnotationDocumentState state;
        state.cropRect = crop;
        state.canvasExpansion = margins;
        return openNew(QStringLiteral("Canvas"), state);
    }
};

TEST_F(Tools, EveryAssignmentClearsUseAndOnlySelectKeepsTheCanvasSelection)
{
    openCanvas();
    // The crop tool is left out of this loop because it also brings a pending crop, which the
    // tests below cover.
    for (const AnnotationTool tool : AnnotationTools::allCases) {
        if (tool == AnnotationTool::crop)
            continue;
        SCOPED_TRACE(rawValue(tool).toStdString());
        // Both flags are set before the assignment, so a cleared flag afterwards is the work of
        // setActiveTool and not left from the previous tool.
        session->setIsCanvasSelected(true);
        session->setHasUsedActiveTool(true);
        session->setActiveTool(tool);
        EXPECT_FALSE(session->hasUsedActiveTool());
        EXPECT_EQ(session->isCanvasSelected(), tool == AnnotationTool::select);
        // Assigning the same tool runs the rule too.
        session->setHasUsedActiveTool(true);
        session->setActiveTool(tool);
        EXPECT_FALSE(session->hasUsedActiveTool());
    }
}

// The stored crop is standardised, then cut to the canvas, and must still be at least 8 points on
// each side. A crop at x 795 that is 100 wide keeps only 5 points of an 800 point canvas, so the
// pending crop falls back to the whole canvas.
TEST_F(Tools, PendingCropStartsFromAUsableStoredCropOrTheWholeCanvas)
{
    struct Case {
        const char* name;
        std::optional<Rect> stored;
        CanvasExpansion margins;
        Rect expected;
    };
    // In the last row the canvas reaches 20 left of the image and 10 above it, so the origin is
    // (-20, -10). Its width is 800 + 20 + 40 = 860 and its height 600 + 10 + 30 = 640.
    const Case cases[] = {
        {"uncropped", std::nullopt, {}, Rect(0, 0, 800, 600)},
        {"stored crop", Rect(10, 20, 300, 200), {}, Rect(10, 20, 300, 200)},
        {"negative size is standardised", Rect(310, 220, -300, -200), {}, Rect(10, 20, 300, 200)},
        {"narrower than 8", Rect(10, 10, 5, 300), {}, Rect(0, 0, 800, 600)},
        {"partly outside is clipped", Rect(700, 500, 300, 300), {}, Rect(700, 500, 100, 100)},
        {"clips to under 8", Rect(795, 10, 100, 100), {}, Rect(0, 0, 800, 600)},
        {"margins widen the canvas", std::nullopt, CanvasExpansion(10, 20, 30, 40, CanvasExpansionFill::white),
         Rect(-20, -10, 860, 640)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openCanvas(c.stored, c.margins);
        session->setActiveTool(AnnotationTool::crop);
        EXPECT_EQ(session->crop().rect(), c.expected);
    }
}

// No capture is opened here, so the tool still changes but there is nothing to crop, select or
// measure. The calls must cope with that quietly.
TEST_F(Tools, NoImageMeansNoPendingCropAndNoCanvasSelection)
{
    session->setActiveTool(AnnotationTool::crop);
    EXPECT_FALSE(session->crop().rect());
    session->selectWholeCanvas();
    EXPECT_FALSE(session->isCanvasSelected());
    EXPECT_EQ(session->fullImageLogicalSize(), Size());
}

TEST_F(Tools, LeavingTheCropToolCommitsOnlyARealChange)
{
    struct Case {
        const char* name;
        Rect pending;
        std::optional<Rect> expectedCrop;
    };
    // A pending crop counts as the whole canvas while its edges lie within 1.5 points of the
    // canvas edges: 1.2 + 797.6 ends at 798.8, 1.2 short of 800. Otherwise both sides must reach
    // 12 points after clipping, which a side of 11 fails and so does the 5 left of x 795.
    const Case cases[] = {
        {"moved 0.8 point", Rect(0.8, 0, 800, 600), std::nullopt},
        {"moved 2 points", Rect(2, 0, 300, 200), Rect(2, 0, 300, 200)},
        {"too small", Rect(10, 10, 11, 40), std::nullopt},
        {"within 1.5 of every edge", Rect(1.2, 1.2, 797.6, 597.6), std::nullopt},
        // Used to write a sliver of a crop when the pending one lay mostly outside the canvas.
        {"clips to under 12", Rect(795, 100, 100, 100), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaptureItem item = openCanvas();
        session->setActiveTool(AnnotationTool::crop);
        session->crop().setRect(c.pending);
        session->setActiveTool(AnnotationTool::arrow);
        EXPECT_FALSE(session->crop().rect());
        EXPECT_EQ(session->document()->cropRect(), c.expectedCrop);
        // Each row has its own new capture, so an available undo step can only come from the crop
        // committed in that row.
        EXPECT_EQ(session->document()->canUndo(), c.expectedCrop.has_value());
        EXPECT_EQ(stored(item.id).cropRect, c.expectedCrop);
        // Committing by changing tool is silent, unlike applyPendingCrop, which announces what it
        // did.
        EXPECT_TRUE(shownToasts.isEmpty());
    }
}

// Applying has three outcomes: a crop or reset is written with a toast, an unusable or absent
// pending crop is dropped while the old crop stays, or nothing happens and the crop tool remains
// active.
TEST_F(Tools, ApplyTable)
{
    struct Case {
        const char* name;
        std::optional<Rect> stored;
        std::optional<Rect> pending;
        std::optional<Rect> expectedCrop;
        AnnotationTool expectedTool;
        std::optional<L10nKey> toast;
    };
    const Rect old(50, 50, 100, 100);
    // The two refusals differ on purpose. A crop drawn as 11 x 40 ends the crop tool, while one
    // that only becomes 5 wide by clipping at x 800 leaves the tool and the pending crop as they
    // were. The reset row has every edge within 1 point of the canvas: -1 to 800 across and 0.5 to
    // 599.5 down.
    const Case cases[] = {
        {"valid crop", std::nullopt, Rect(10, 10, 200, 100), Rect(10, 10, 200, 100), AnnotationTool::select,
         L10nKey::toastCropApplied},
        {"clipped to the canvas", std::nullopt, Rect(700, 500, 200, 200), Rect(700, 500, 100, 100),
         AnnotationTool::select, L10nKey::toastCropApplied},
        {"whole canvas within 1 point resets", old, Rect(-1, 0.5, 801, 599), std::nullopt, AnnotationTool::select,
         L10nKey::toastCropReset},
        {"11 x 40 is dropped", old, Rect(0, 0, 11, 40), old, AnnotationTool::select, std::nullopt},
        {"no pending crop", old, std::nullopt, old, AnnotationTool::select, std::nullopt},
        {"clips to under 12: nothing at all", old, Rect(795, 10, 100, 100), old, AnnotationTool::crop, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaptureItem item = openCanvas(c.stored);
        session->setActiveTool(AnnotationTool::crop);
        // Choosing the tool has already made a pending crop, so the row without one has to clear
        // it here.
        session->crop().setRect(c.pending);
        clearToasts();
        session->applyPendingCrop();
        EXPECT_EQ(session->document()->cropRect(), c.expectedCrop);
        EXPECT_EQ(session->activeTool(), c.expectedTool);
        // A pending crop outlives the call only in the row that stays in the crop tool.
        EXPECT_EQ(session->crop().rect().has_value(), c.expectedTool == AnnotationTool::crop);
        if (c.toast) {
            EXPECT_EQ(lastToast(), L10n::t(*c.toast, {{"undokeys", QStringLiteral("Ctrl+Z")}}));
            EXPECT_EQ(stored(item.id).cropRect, c.expectedCrop);
        } else {
            EXPECT_TRUE(shownToasts.isEmpty());
        }
    }
}

// Undo must bring back the crop the capture was opened with, not remove it, and opening with a
// crop must not itself count as a step.
TEST_F(Tools, ApplyingIsOneUndoStep)
{
    openCanvas(Rect(50, 50, 100, 100));
    session->setActiveTool(AnnotationTool::crop);
    session->crop().setRect(Rect(10, 10, 200, 100));
    session->applyPendingCrop();
    session->document()->undo();
    EXPECT_EQ(session->document()->cropRect(), Rect(50, 50, 100, 100));
    EXPECT_FALSE(session->document()->canUndo());
}

// Pins the crop would hide or cut move inside its edge, badge and all, in the crop's own undo
// step; pins inside stay.
TEST_F(Tools, ACropKeepsEveryPinInsideIt)
{
    AnnotationDocumentState state;
    state.annotations = {
        AnnotationItem(AnnotationKind::NumberedPin{Point(300, 200), std::nullopt, QStringLiteral("inside")}),
        AnnotationItem(AnnotationKind::NumberedPin{Point(700, 50), std::nullopt, QStringLiteral("beyond")}),
        AnnotationItem(AnnotationKind::NumberedPin{Point(150, 520), Point(20, 580), QStringLiteral("tailed")}),
        AnnotationItem(AnnotationKind::Rectangle{Rect(600, 450, 100, 100), 0}),
    };
    const CaptureItem item = openNew(QStringLiteral("Pins"), state);
    const AnnotationDocumentState before = session->document()->state();
    // The crop covers x 100 to 500 and y 100 to 400; the positions expected below follow from
    // these edges.
    const Rect crop(100, 100, 400, 300);
    struct Case {
        const char* name;
        std::function<void()> crop;
    };
    const Case cases[] = {
        {"applied", [&] { session->applyPendingCrop(); }},
        {"committed on leaving the tool", [&] { session->setActiveTool(AnnotationTool::select); }},
    };
    // Both ways of committing run on the same document, so the second depends on the undo at the
    // end of the first to put the pins back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session->setActiveTool(AnnotationTool::crop);
        session->crop().setRect(crop);
        c.crop();
        const QList<AnnotationItem>& items = session->document()->annotations();
        ASSERT_EQ(session->document()->cropRect(), crop);
        EXPECT_EQ(items[0].kind.as<AnnotationKind::NumberedPin>()->position, Point(300, 200));
        // Whole badges inside: the centres a radius in from the edge.
        const double r = session->document()->numberingOptions().resolvedDiameter() / 2;
        // The pin at (700, 50) is past the right edge and above the top, so both coordinates move,
        // each by the least that brings the badge inside.
        EXPECT_EQ(items[1].kind.as<AnnotationKind::NumberedPin>()->position, Point(500 - r, 100 + r));
        // Only y was outside, so x keeps its 150.
        EXPECT_EQ(items[2].kind.as<AnnotationKind::NumberedPin>()->position, Point(150, 400 - r));
        // The tail's end has no badge around it, so (20, 580) is held to the crop's corner itself,
        // without the radius.
        EXPECT_EQ(items[2].kind.as<AnnotationKind::NumberedPin>()->anchorPoint, Point(100, 400));
        EXPECT_EQ(items[3], before.annotations[3]) << "other annotations keep their place";
        EXPECT_EQ(stored(item.id).annotations, items);
        session->document()->undo();
        // Comparing the whole state shows that the crop and the moved pins went back together.
        EXPECT_EQ(session->document()->state(), before) << "one step";
    }
}

TEST_F(Tools, ChoosingCropAgainStartsOverAndCancelKeepsTheDocument)
{
    openCanvas(Rect(50, 50, 100, 100));
    session->setActiveTool(AnnotationTool::crop);
    session->crop().setRect(Rect(0, 0, 400, 400));
    // Assigning the crop tool while it is active discards the pending crop instead of committing
    // it, unlike a change to another tool.
    session->setActiveTool(AnnotationTool::crop);
    EXPECT_EQ(session->crop().rect(), Rect(50, 50, 100, 100));

    session->crop().setRect(Rect(0, 0, 400, 400));
    // A plain change to the select tool would commit the 400 x 400 crop, so cancelling has to drop
    // the pending crop before the tool changes.
    session->cancelPendingCrop();
    EXPECT_EQ(session->activeTool(), AnnotationTool::select);
    EXPECT_FALSE(session->crop().rect());
    EXPECT_EQ(session->document()->cropRect(), Rect(50, 50, 100, 100));
}

// An active crop tool is therefore no proof that a pending crop exists: the old one belonged to
// the previous canvas, and a new one starts only when the tool is assigned again.
TEST_F(Tools, OpeningAnotherCaptureKeepsTheCropToolWithoutAPendingCrop)
{
    openCanvas();
    session->setActiveTool(AnnotationTool::crop);
    openCanvas();
    EXPECT_EQ(session->activeTool(), AnnotationTool::crop);
    EXPECT_FALSE(session->crop().rect());
}

TEST_F(Tools, SelectWholeCanvasCommitsAChangedCropFirst)
{
    const CaptureItem item = openCanvas();
    const AnnotationItem rect = rectangleAt(Rect(1, 1, 10, 10));
    session->document()->addAnnotation(rect, true);
    session->setActiveTool(AnnotationTool::crop);
    session->crop().setRect(Rect(20, 20, 300, 300));

    // The call leaves the crop tool, so the pending crop is committed and stored as in any other
    // change of tool, and only then is the canvas, now the cropped one, selected.
    session->selectWholeCanvas();

    EXPECT_EQ(session->document()->cropRect(), Rect(20, 20, 300, 300));
    EXPECT_EQ(stored(item.id).cropRect, Rect(20, 20, 300, 300));
    EXPECT_FALSE(session->document()->selectedAnnotationID());
    EXPECT_EQ(session->activeTool(), AnnotationTool::select);
    EXPECT_TRUE(session->isCanvasSelected());
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastCanvasSelected, {{"copykeys", QStringLiteral("Ctrl+C")}}));
}

TEST_F(Tools, ZoomTable)
{
    enum Step { in, out, manual, reset };
    struct Case {
        bool fitted;
        double start; // the fitted scale or the zoom level
        Step step;
        double manualValue;
        double expected;
        bool expectedFit;
    };
    // A step is 0.15, rounded to hundredths: 0.437 + 0.15 = 0.587 gives 0.59. Manual levels stay
    // within 0.25 to 4, so 3.9 + 0.15 stops at 4. A step from a fitted scale may end outside that
    // range, as 0.05 to 0.2 and 5 to 4.85 show, so that it still moves by one step from what was
    // on screen.
    const Case cases[] = {
        {true, 0.437, in, 0, 0.59, false}, {false, 0.3, out, 0, 0.25, false}, {false, 3.9, in, 0, 4, false},
        {true, 0.05, in, 0, 0.2, false},   {true, 5, out, 0, 4.85, false},    {false, 1, in, 0, 1.15, false},
        {false, 1.15, out, 0, 1, false},   {false, 1, manual, 7, 4, false},   {false, 1, manual, 0.1, 0.25, false},
        {false, 2.5, reset, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fitted ? "fit " : "zoom ") << c.start << " step " << c.step);
        // All rows share one view, and most leave it at a manual level. Without this a fitted row
        // would step from that level instead of from its fit scale.
        session->view().resetZoom();
        if (c.fitted)
            session->view().setLastComputedFitScale(c.start);
        else
            session->view().setManualZoom(c.start);
        switch (c.step) {
        case in: session->view().zoomIn(); break;
        case out: session->view().zoomOut(); break;
        case manual: session->view().setManualZoom(c.manualValue); break;
        case reset: session->view().resetZoom(); break;
        }
        EXPECT_DOUBLE_EQ(session->view().zoomLevel(), c.expected);
        EXPECT_EQ(session->view().fitToWindow(), c.expectedFit);
    }
}

} // namespace
} // namespace quillora::test
