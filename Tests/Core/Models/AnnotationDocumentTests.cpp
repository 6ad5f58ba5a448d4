/*
 * Exercises how AnnotationDocument records undo steps, sends its change signals and keeps
 * selection, hover and comment focus beside its items. Each test builds its own document, drives
 * it through its methods and checks the accessors or the signal counts gathered by Spies. The flag
 * given to addAnnotation selects the new item, whereas the one given to updateAnnotation and
 * setCanvasExpansion decides whether a step is recorded. A live drag needs a fixed order: copy the
 * state, change without recording, then commit the copy as one step. Undo and redo swap the state,
 * while selection, hover and focus live outside it and follow rules of their own.
 */
#include "Models/AnnotationDocument.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace quillora;

namespace {

// Each call makes an item with a new id, so line() cannot name an item already in a document.
// Tests that care only about the shape compare kind.
AnnotationItem line(double x = 0)
{
    return AnnotationItem(AnnotationKind::Line{{x, 0}, {x + 10, 10}});
}

AnnotationItem pin(const QString& comment = {})
{
    return AnnotationItem(AnnotationKind::NumberedPin{{5, 5}, std::nullopt, comment});
}

// Counts every notification of a document.
struct Spies {
    // Counting starts at construction, so a test creates its Spies after the setup whose signals
    // it wants to leave out. The document must outlive none of the counts, but it has to exist
    // before the spies connect to it.
    explicit Spies(AnnotationDocument& d)
        : state(&d, &AnnotationDocument::stateChanged)
        , selected(&d, &AnnotationDocument::selectedAnnotationIDChanged)
        , hovered(&d, &AnnotationDocument::hoveredAnnotationIDChanged)
        , focused(&d, &AnnotationDocument::focusedCommentPinIDChanged)
        , undo(&d, &AnnotationDocument::undoStackChanged)
        , redo(&d, &AnnotationDocument::redoStackChanged)
    {
    }
    int total() const
    {
        return int(state.count() + selected.count() + hovered.count() + focused.count() + undo.count() + redo.count());
    }
    QSignalSpy state, selected, hovered, focused, undo, redo;
};

} // namespace

TEST(AnnotationDocumentTest, StartsBlankAndEmptyStacksDoNothing)
{
    AnnotationDocument document;
    Spies spies(document);
    EXPECT_EQ(document.state(), AnnotationDocumentState());
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.canRedo());
    document.undo();
    document.redo();
    EXPECT_EQ(spies.total(), 0);
    EXPECT_FALSE(document.selectedAnnotationID().has_value());
}

// Additions i = 0 to 100 make 101 steps, one more than the stack holds, so the oldest snapshot,
// the blank document, falls out.
TEST(AnnotationDocumentTest, UndoDepthIsLimitedToOneHundred)
{
    AnnotationDocument document;
    for (int i = 0; i < 101; ++i)
        document.addAnnotation(line(i), false);
    int undone = 0;
    while (document.canUndo()) {
        document.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 100);
    // The state before the first addition is gone: one item is left.
    ASSERT_EQ(document.annotations().size(), 1);
    EXPECT_EQ(document.annotations().at(0).kind, line(0).kind);
    // The redo stack can take back all that was undone: one remaining item plus 100 redone
    // additions gives 101 again.
    int redone = 0;
    while (document.canRedo()) {
        document.redo();
        ++redone;
    }
    EXPECT_EQ(redone, 100);
    EXPECT_EQ(document.annotations().size(), 101);
}

TEST(AnnotationDocumentTest, UndoRedoRestoreExactlyAndANewStepDropsTheRedoStack)
{
    AnnotationDocument document;
    document.addAnnotation(line(1), true);
    const AnnotationDocumentState afterFirst = document.state();
    document.addAnnotation(line(2), true);
    const AnnotationDocumentState afterSecond = document.state();
    document.undo();
    EXPECT_EQ(document.state(), afterFirst);
    document.redo();
    EXPECT_EQ(document.state(), afterSecond);
    document.undo();
    EXPECT_TRUE(document.canRedo());
    // A recorded change made after an undo starts a new branch, so the step that could have been
    // redone is dropped.
    document.setCropRect(Rect(0, 0, 5, 5));
    EXPECT_FALSE(document.canRedo());
}

TEST(AnnotationDocumentTest, EqualValuesRecordAndNotifyNothing)
{
    AnnotationDocument document;
    document.addAnnotation(line(), false);
    document.setCropRect(Rect(0, 0, 10, 10));
    // After this undo and redo the crop is applied again and the redo stack is empty. The next
    // undo then removes the crop and leaves exactly the one redo step that a wrongly recorded
    // change would wipe out.
    document.undo();
    document.redo();
    ASSERT_TRUE(document.canRedo() == false && document.canUndo());
    document.undo(); // leaves one redo step to watch
    ASSERT_TRUE(document.canRedo());

    // From here each call passes a value equal to the current one or names an item that is not
    // there. A recorded step would show as a signal or as a lost redo step, even where the call
    // asks for recording.
    Spies spies(document);
    const AnnotationDocumentState before = document.state();
    document.setCropRect(document.cropRect());
    document.setNumberingOptions(document.numberingOptions());
    document.setCanvasExpansion(document.canvasExpansion());
    document.setCanvasExpansion(document.canvasExpansion(), true);
    document.setState(document.state());
    document.updateAnnotation(document.annotations().at(0), true);
    document.updateAnnotation(line(), true); // no item with that id
    document.removeAnnotation(QUuid::createUuid());
    document.removeSelectedAnnotation();
    // Committing a drag that ended where it began adds no step, because the snapshot equals the
    // live state.
    document.commitSnapshotBeforeLiveDrag(before);
    document.performAtomicChange([](AnnotationDocumentState&) {});
    // The crop was undone above, so cropRect is already empty and this assigns an equal value.
    document.performAtomicChange([](AnnotationDocumentState& s) { s.cropRect = std::nullopt; });
    document.setSelectedAnnotationID(std::nullopt);
    EXPECT_EQ(spies.total(), 0);
    EXPECT_TRUE(document.canRedo());
    EXPECT_EQ(document.state(), before);
}

TEST(AnnotationDocumentTest, ChangesWithoutRecordingKeepBothStacks)
{
    AnnotationDocument document;
    document.addAnnotation(line(), false);
    document.addAnnotation(line(3), false);
    // Leaves the first line in place and the second one waiting as a redo step.
    document.undo();
    ASSERT_TRUE(document.canRedo());
    Spies spies(document);
    document.setCanvasExpansion(CanvasExpansion(4, 0, 0, 0, CanvasExpansionFill::dark), false);
    AnnotationItem moved = document.annotations().at(0).translated({5, 5});
    document.updateAnnotation(moved, false);
    // Both edits send stateChanged once each and leave the two stacks alone. That is what lets a
    // drag update the view repeatedly without filling the undo history.
    EXPECT_EQ(spies.undo.count(), 0);
    EXPECT_EQ(spies.redo.count(), 0);
    EXPECT_EQ(spies.state.count(), 2);
    EXPECT_TRUE(document.canRedo());
    EXPECT_EQ(document.canvasExpansion().top, 4);
    EXPECT_EQ(document.annotations().at(0), moved);
    // An in-place change always notifies, even when it changes nothing.
    document.modifyState([](AnnotationDocumentState&) {});
    EXPECT_EQ(spies.state.count(), 3);
}

TEST(AnnotationDocumentTest, LiveDragCommitsOneStep)
{
    AnnotationDocument document;
    document.addAnnotation(line(), true);
    const AnnotationDocumentState beforeDrag = document.state();
    AnnotationItem item = document.annotations().at(0);
    // Five unrecorded moves of one unit shift the line from x = 0 to x = 5.
    for (int step = 0; step < 5; ++step) {
        item = item.translated({1, 0});
        document.updateAnnotation(item, false);
    }
    // The snapshot has to be taken before the first move, since the live state no longer holds the
    // starting position by now.
    document.commitSnapshotBeforeLiveDrag(beforeDrag);
    document.undo();
    EXPECT_EQ(document.state(), beforeDrag);
    // This second undo reverses the addition itself. Had the drag left more than one step, the
    // document would not be empty afterwards.
    document.undo();
    EXPECT_TRUE(document.annotations().isEmpty());
    EXPECT_FALSE(document.canUndo());
}

TEST(AnnotationDocumentTest, AtomicChangeIsOneStep)
{
    AnnotationDocument document;
    Spies spies(document);
    // The function edits the state freely, and comparison, recording and notification happen once
    // around it: three edits give one stateChanged and one undo step.
    document.performAtomicChange([](AnnotationDocumentState& s) {
        s.annotations.append(line(1));
        s.annotations.append(line(2));
        s.cropRect = Rect(1, 1, 1, 1);
    });
    EXPECT_EQ(document.annotations().size(), 2);
    EXPECT_EQ(spies.state.count(), 1);
    document.undo();
    EXPECT_EQ(document.state(), AnnotationDocumentState());
}

TEST(AnnotationDocumentTest, AddingPinsFocusesTheirCommentOnlyWithComments)
{
    AnnotationDocument document;
    const AnnotationItem first = pin();
    document.addAnnotation(first, false);
    EXPECT_FALSE(document.selectedAnnotationID().has_value());
    // Comment focus does not depend on selection: the pin was added unselected and still receives
    // it.
    EXPECT_EQ(document.focusedCommentPinID(), first.id);

    NumberingOptions noComments;
    noComments.includeComments = false;
    document.setNumberingOptions(noComments);
    const AnnotationItem second = pin();
    document.addAnnotation(second, false);
    // With comments switched off, a new pin leaves the focus on the earlier pin instead of
    // clearing it.
    EXPECT_EQ(document.focusedCommentPinID(), first.id);
    EXPECT_FALSE(document.selectedAnnotationID().has_value());

    const AnnotationItem shape = line();
    document.addAnnotation(shape, true);
    EXPECT_EQ(document.selectedAnnotationID(), shape.id);
    EXPECT_EQ(document.focusedCommentPinID(), first.id);
}

TEST(AnnotationDocumentTest, RemovingClearsSelectionAndFocusButNotHover)
{
    AnnotationDocument document;
    const AnnotationItem item = pin();
    document.addAnnotation(item, true);
    document.setHoveredAnnotationID(item.id);
    ASSERT_EQ(document.focusedCommentPinID(), item.id);
    document.removeAnnotation(item.id);
    EXPECT_TRUE(document.annotations().isEmpty());
    EXPECT_FALSE(document.selectedAnnotationID().has_value());
    EXPECT_FALSE(document.focusedCommentPinID().has_value());
    // Hover keeps the id of the removed item, so code that reads it must cope with an id that
    // matches nothing in annotations().
    EXPECT_EQ(document.hoveredAnnotationID(), item.id);
}

TEST(AnnotationDocumentTest, UndoAndRedoTreatTheSelectionDifferently)
{
    AnnotationDocument document;
    const AnnotationItem item = pin();
    document.addAnnotation(item, true);
    document.undo();
    // Undo clears a selection that names a vanished item, but leaves the comment focus.
    EXPECT_FALSE(document.selectedAnnotationID().has_value());
    EXPECT_EQ(document.focusedCommentPinID(), item.id);

    // Sets up a selection that names a missing item: the removal is undone, the item is selected
    // again, since removing it cleared the selection, and the redo then removes it once more.
    document.redo();
    document.setSelectedAnnotationID(item.id);
    document.removeAnnotation(item.id);
    document.undo();
    document.setSelectedAnnotationID(item.id);
    document.redo();
    // Redo keeps a selection of the removed item; removing the selection then does nothing.
    EXPECT_EQ(document.selectedAnnotationID(), item.id);
    const bool couldRedo = document.canRedo();
    document.removeSelectedAnnotation();
    EXPECT_EQ(document.canRedo(), couldRedo);
    EXPECT_TRUE(document.annotations().isEmpty());
}

TEST(AnnotationDocumentTest, ClearAll)
{
    AnnotationDocument document;
    // Half a unit of expansion on each side, with no items and no crop, counts as nothing to
    // clear, so clearAllAnnotations sends no signal.
    document.setCanvasExpansion(CanvasExpansion(0.5, 0.5, 0.5, 0.5, CanvasExpansionFill::dark), false);
    Spies spies(document);
    document.clearAllAnnotations();
    EXPECT_EQ(spies.total(), 0);

    document.setCanvasExpansion(CanvasExpansion(1, 0, 0, 0, CanvasExpansionFill::dark), false);
    const AnnotationItem item = pin();
    document.addAnnotation(item, true);
    document.setHoveredAnnotationID(item.id);
    document.setCropRect(Rect(0, 0, 4, 4));
    document.clearAllAnnotations();
    EXPECT_EQ(document.state().canvasExpansion, CanvasExpansion::zero());
    EXPECT_FALSE(document.cropRect().has_value());
    EXPECT_TRUE(document.annotations().isEmpty());
    EXPECT_FALSE(document.selectedAnnotationID().has_value());
    EXPECT_FALSE(document.focusedCommentPinID().has_value());
    // As with a single removal, clearing resets selection and focus but leaves hover on the old
    // id.
    EXPECT_EQ(document.hoveredAnnotationID(), item.id);
    // One undo brings back both the item and the crop, so clearing is a single step.
    document.undo();
    EXPECT_EQ(document.annotations().size(), 1);
    EXPECT_EQ(document.cropRect(), Rect(0, 0, 4, 4));
}

// Snapshots rely on Qt's implicit sharing. With a hundred undo steps and an overlay of 1 MiB, deep
// copies could take about 100 MiB for one unchanged image.
TEST(AnnotationDocumentTest, SnapshotsShareStorageWithTheLiveState)
{
    const QByteArray png(1 << 20, '\x7f');
    AnnotationDocument document;
    document.addAnnotation(AnnotationItem(AnnotationKind::ImageOverlay{{0, 0, 10, 10}, png}), false);
    // Records a snapshot that already contains the overlay, which the undo below swaps back in.
    document.addAnnotation(line(), false);
    // constData() and at() read without detaching; a non-const data() could copy the buffer and
    // change the address being compared. The pointer stays valid after the undo because png holds
    // the same buffer until the test ends.
    const char* liveBytes = document.annotations().at(0).kind.as<AnnotationKind::ImageOverlay>()->pngData.constData();
    EXPECT_EQ(liveBytes, png.constData());
    document.undo();
    EXPECT_EQ(document.annotations().at(0).kind.as<AnnotationKind::ImageOverlay>()->pngData.constData(), liveBytes);
}
