// Pasting a clipboard image onto the canvas, and the in-editor annotation clipboard.
#include "SessionFixture.h"

#include "Editor/Session/CanvasPastePlacement.h"

namespace quillora::test {
namespace {

using Paste = SessionTest;

// Gives access to the overlay inside the item without copying its PNG data, so the item has to
// outlive the pointer. The first paste test asserts the result before reading it, as an item of
// another kind has no overlay to return.
const AnnotationKind::ImageOverlay* overlayOf(const AnnotationItem& item)
{
    return item.kind.as<AnnotationKind::ImageOverlay>();
}

// Placement takes two steps that depend on each other: overlayRect picks a spot from the current
// margins and crop, then makeRoom changes the state until that spot fits. The second step must use
// the rectangle from the first, since asking for it again after the margins grew could give
// another answer.
TEST(CanvasPastePlacementTable, PlacesTheOverlayAndMakesRoom)
{
    struct Case {
        const char* name;
        Size pasted;
        CanvasExpansion margins;
        std::optional<Rect> crop;
        Rect expectedRect;
        CanvasExpansion expectedMargins;
        std::optional<Rect> expectedCrop;
    };
    const Size image(800, 600);
    // The order is top, left, bottom, right. The dark fill shows that growing an existing margin
    // keeps its fill, while a margin created from nothing is white.
    const auto margins = [](double top, double left, double bottom, double right) {
        return CanvasExpansion(top, left, bottom, right, CanvasExpansionFill::dark);
    };
    // Without margins the gap is 16 and 8 is added beyond the overlay: x = 800 + 16 = 816, and 816
    // + 400 + 8 - 800 gives a right margin of 424. Inside an existing margin the gap is 12: x =
    // 812, and a width of 100 needs 120. A right margin of 10 is passed over for a bottom one of
    // 36. A crop grows just to the overlay's edge: 316 + 100 - 100 = 316 wide.
    const Case cases[] = {
        {"no margins: right of the image",
         Size(400, 300),
         {},
         {},
         Rect(816, 0, 400, 300),
         CanvasExpansion(0, 0, 0, 424, CanvasExpansionFill::white),
         {}},
        {"a wide right margin takes it",
         Size(30, 30),
         margins(0, 0, 0, 60),
         {},
         Rect(812, 0, 30, 30),
         margins(0, 0, 0, 60),
         {}},
        {"a right margin too narrow grows",
         Size(100, 30),
         margins(0, 0, 0, 40),
         {},
         Rect(812, 0, 100, 30),
         margins(0, 0, 0, 120),
         {}},
        {"bottom margin", Size(50, 50), margins(0, 0, 36, 10), {}, Rect(0, 612, 50, 50), margins(0, 0, 70, 10), {}},
        {"left margin", Size(50, 50), margins(0, 40, 0, 0), {}, Rect(-62, 0, 50, 50), margins(0, 70, 0, 0), {}},
        {"top margin", Size(50, 50), margins(40, 0, 0, 0), {}, Rect(0, -62, 50, 50), margins(70, 0, 0, 0), {}},
        {"sides raised to 24",
         Size(10, 50),
         {},
         {},
         Rect(816, 0, 24, 50),
         CanvasExpansion(0, 0, 0, 48, CanvasExpansionFill::white),
         {}},
        {"beside a crop, which widens",
         Size(100, 100),
         {},
         Rect(100, 50, 200, 200),
         Rect(316, 50, 100, 100),
         CanvasExpansion(),
         Rect(100, 50, 316, 200)},
        {"taller than the image grows the bottom",
         Size(40, 700),
         {},
         {},
         Rect(816, 0, 40, 700),
         CanvasExpansion(0, 0, 108, 64, CanvasExpansionFill::white),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationDocumentState state;
        state.canvasExpansion = c.margins;
        state.cropRect = c.crop;
        const Rect rect = CanvasPastePlacement::overlayRect(c.pasted, image, state);
        EXPECT_EQ(rect, c.expectedRect);
        CanvasPastePlacement::makeRoom(state, rect, image);
        EXPECT_EQ(state.canvasExpansion, c.expectedMargins);
        EXPECT_EQ(state.cropRect, c.expectedCrop);
    }
}

TEST_F(Paste, AnImageLandsBesideTheCaptureAsOneUndoStep)
{
    const CaptureItem item = openNew(QStringLiteral("Canvas"));
    // The canvas selection, the rectangle tool and the line width of 9 are set so that the paste
    // has something to change: it clears the selection, switches to the select tool and uses a
    // width of 4, but takes over the red color.
    session->setIsCanvasSelected(true);
    session->setActiveTool(AnnotationTool::rectangle);
    session->toolDefaults().modifyStyle([](AnnotationStyle& style) {
        style.color = NamedColor::red;
        style.lineWidth = 9;
    });
    clipboard.replaceFromOutside(pngItem(pngBytes(solidImage(800, 600), 144)));

    ASSERT_TRUE(session->pasteImageOntoCurrentCanvas());
    // The image is read asynchronously, so the document is unchanged until this wait is over. The
    // true returned above means that the paste was taken on, not that an image was found.
    ASSERT_TRUE(imageReadSettles());

    const AnnotationDocumentState& state = session->document()->state();
    ASSERT_EQ(state.annotations.size(), 1);
    const AnnotationItem& overlay = state.annotations[0];
    ASSERT_TRUE(overlayOf(overlay));
    EXPECT_EQ(overlayOf(overlay)->rect, Rect(816, 0, 400, 300)) << "800 x 600 pixels at 144 dpi are 400 x 300 points";
    EXPECT_FALSE(QImage::fromData(overlayOf(overlay)->pngData, "PNG").isNull());
    EXPECT_EQ(overlay.style.color, ColorRGBA(NamedColor::red));
    EXPECT_EQ(overlay.style.lineWidth, 4);
    EXPECT_EQ(state.canvasExpansion.right, 424);
    EXPECT_EQ(session->document()->selectedAnnotationID(), overlay.id);
    EXPECT_EQ(session->activeTool(), AnnotationTool::select);
    EXPECT_FALSE(session->isCanvasSelected());
    // Nothing here asks for a save, so the paste itself must have written the overlay together
    // with the widened margin.
    const AnnotationDocumentState saved = stored(item.id);
    EXPECT_EQ(saved.canvasExpansion, state.canvasExpansion);
    ASSERT_EQ(saved.annotations.size(), 1);
    EXPECT_EQ(saved.annotations[0].id, overlay.id);
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastPastedOntoCanvas));

    // The overlay and the margin of 424 belong to one step. Two steps would leave an empty margin
    // behind after the first undo.
    session->document()->undo();
    EXPECT_EQ(session->document()->state(), AnnotationDocumentState());
    EXPECT_FALSE(session->document()->canUndo());
}

TEST_F(Paste, APendingCropIsSettledInsideThePastesOneUndoStep)
{
    struct Case {
        const char* name;
        Rect pending;
        std::optional<Rect> expectedCrop;
        Rect expectedOverlay;
    };
    // First row: the overlay starts at 100 + 300 + 16 = 416, level with the crop's top. Its right
    // edge is 816 and its bottom edge 400, so the crop becomes 716 wide and 300 high.
    const Case cases[] = {
        // Beside the pending crop's area, which then widens to take the image in.
        {"changed crop", Rect(100, 100, 300, 200), Rect(100, 100, 716, 300), Rect(416, 100, 400, 300)},
        // Within a point of the whole canvas: dropped, the capture stays uncropped.
        {"unchanged crop", Rect(0.5, 0, 800, 600), std::nullopt, Rect(816, 0, 400, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaptureItem item = openNew(QStringLiteral("Cropping"));
        session->setActiveTool(AnnotationTool::crop);
        // The rectangle lives in the crop edit and is not yet in the document. The paste has to
        // settle it before choosing a place, since the result decides whether the image goes
        // beside the crop or beside the whole capture.
        session->crop().setRect(c.pending);
        clipboard.replaceFromOutside(pngItem(pngBytes(solidImage(800, 600), 144)));

        ASSERT_TRUE(session->pasteImageOntoCurrentCanvas());
        ASSERT_TRUE(imageReadSettles());

        const AnnotationDocumentState& state = session->document()->state();
        EXPECT_FALSE(session->crop().rect());
        EXPECT_EQ(session->activeTool(), AnnotationTool::select);
        ASSERT_EQ(state.annotations.size(), 1);
        EXPECT_EQ(overlayOf(state.annotations[0])->rect, c.expectedOverlay);
        EXPECT_EQ(state.cropRect, c.expectedCrop);
        EXPECT_EQ(stored(item.id).cropRect, c.expectedCrop);
        session->document()->undo();
        EXPECT_EQ(session->document()->state(), AnnotationDocumentState());
        EXPECT_FALSE(session->document()->canUndo());
    }
}

TEST_F(Paste, NoImageLeavesTheDocumentAlone)
{
    openNew(QStringLiteral("Canvas"));
    // The call returns true with nothing to paste as well, because that is found out during the
    // read. The toast is the only sign of it, and no undo step may remain.
    ASSERT_TRUE(session->pasteImageOntoCurrentCanvas());
    ASSERT_TRUE(imageReadSettles());
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastNoClipboardImage));
    EXPECT_FALSE(session->document()->canUndo());
}

// There is no canvas to paste onto, so the image becomes the base image of a new capture instead
// of an overlay. That is why the annotation list stays empty and the toast differs from the one
// for a canvas paste.
TEST_F(Paste, WithoutAnOpenCaptureTheImageBecomesANewCapture)
{
    clipboard.replaceFromOutside(pngItem(pngBytes(solidImage(60, 40))));
    ASSERT_TRUE(session->pasteImageOntoCurrentCanvas());
    ASSERT_TRUE(imageReadSettles());
    ASSERT_EQ(library->items().size(), 1);
    EXPECT_EQ(session->currentCaptureID(), library->items()[0].id);
    EXPECT_TRUE(session->document()->annotations().isEmpty());
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastPastedFromClipboard));
}

TEST_F(Paste, RepeatedAnnotationPastesFormAStaircaseAcrossCaptures)
{
    const CaptureItem first = openNew(QStringLiteral("First"));
    const AnnotationItem original = rectangleAt(Rect(10, 20, 30, 40));
    EXPECT_FALSE(session->copySelectedAnnotation()) << "nothing selected";
    session->document()->addAnnotation(original, true);
    const int clipboardWrites = clipboard.writes;

    ASSERT_TRUE(session->copySelectedAnnotation());
    EXPECT_EQ(clipboard.writes, clipboardWrites) << "the system clipboard is never written";
    EXPECT_TRUE(clipboard.holdsSentinel());
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastAnnotationCopied));

    const CaptureItem second = openNew(QStringLiteral("Second"));
    shownToasts.clear();
    // Each paste moves 18 points further from the original in both directions: (28, 38), (46, 56),
    // (64, 74). The count starts at the copy and carries on from paste to paste, so copies do not
    // hide one another. Each one is a new item with its own ID and its own undo step.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(session->pasteCopiedAnnotationIfFresh());
        const AnnotationItem& pasted = session->document()->annotations().constLast();
        EXPECT_EQ(pasted.kind.as<AnnotationKind::Rectangle>()->rect, Rect(10 + 18 * i, 20 + 18 * i, 30, 40));
        EXPECT_NE(pasted.id, original.id);
        EXPECT_EQ(session->document()->selectedAnnotationID(), pasted.id);
    }
    EXPECT_TRUE(shownToasts.isEmpty());
    EXPECT_EQ(stored(second.id).annotations.size(), 3);
    for (int i = 3; i > 0; --i)
        session->document()->undo();
    EXPECT_TRUE(session->document()->annotations().isEmpty());
    EXPECT_EQ(stored(first.id).annotations.size(), 1);
}

// Copying stores the clipboard's change count next to the annotation, and pasting compares it with
// the current one. A difference means that something newer was copied, so the newer content should
// win.
TEST_F(Paste, AnAnnotationGoesStaleOnceTheClipboardChanges)
{
    openNew(QStringLiteral("Canvas"));
    const AnnotationItem rect = rectangleAt(Rect(10, 20, 30, 40));
    session->document()->addAnnotation(rect, true);
    ASSERT_TRUE(session->copySelectedAnnotation());
    EXPECT_EQ(session->copiedAnnotationClipboardCount(), clipboard.changeCount());

    // Another program copies an image: the annotation no longer pastes, the image does.
    clipboard.replaceFromOutside(pngItem(pngBytes(solidImage(50, 50))));
    EXPECT_FALSE(session->pasteCopiedAnnotationIfFresh());
    EXPECT_EQ(session->document()->annotations().size(), 1);
    EXPECT_TRUE(session->pasteImageOntoCurrentCanvas());
    ASSERT_TRUE(imageReadSettles());

    // So does our own copy of the capture.
    session->document()->setSelectedAnnotationID(rect.id);
    ASSERT_TRUE(session->copySelectedAnnotation());
    session->copyToClipboard(CopyMode::imageOnly, false);
    EXPECT_FALSE(session->pasteCopiedAnnotationIfFresh());
    EXPECT_TRUE(session->copiedAnnotation()) << "stale, not cleared";
}

// The clipboard has not changed, so the kept annotation still counts as fresh. What stops the
// paste is that deleting the last capture left no capture open.
TEST_F(Paste, AKeptAnnotationDoesNotPasteIntoABlankEditor)
{
    const CaptureItem item = openNew(QStringLiteral("Only"));
    session->document()->addAnnotation(rectangleAt(Rect(1, 1, 10, 10)), true);
    ASSERT_TRUE(session->copySelectedAnnotation());
    session->deleteCapture(item);
    EXPECT_FALSE(session->pasteCopiedAnnotationIfFresh()) << "nothing would ever save it";
    EXPECT_TRUE(session->document()->annotations().isEmpty());
}

// The document accepts a selected ID without checking that an item has it. Copying therefore has
// to look the item up, and when there is none it stores nothing and shows no toast.
TEST_F(Paste, ASelectionNamingNoItemCopiesNothing)
{
    openNew(QStringLiteral("Canvas"));
    session->document()->setSelectedAnnotationID(QUuid::createUuid());
    EXPECT_FALSE(session->copySelectedAnnotation());
    EXPECT_FALSE(session->copiedAnnotation());
    EXPECT_TRUE(shownToasts.isEmpty());
}

} // namespace
} // namespace quillora::test
