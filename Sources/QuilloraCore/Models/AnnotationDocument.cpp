/*
 * Edits one annotation state and keeps undo and redo as lists of whole states. An undoable edit
 * first pushes the current state and then changes it, so the top of the undo stack is what undo()
 * brings back. setState() and modifyState() record nothing, which lets a live drag change the
 * state many times and be committed afterwards as one step. Selection, hover and comment focus sit
 * outside the state, so snapshots do not carry them.
 */
#include "Models/AnnotationDocument.h"

namespace quillora {

AnnotationDocument::AnnotationDocument(AnnotationDocumentState state, QObject* parent)
    : QObject(parent)
    , m_state(std::move(state))
{
}

void AnnotationDocument::setState(const AnnotationDocumentState& state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void AnnotationDocument::modifyState(const std::function<void(AnnotationDocumentState&)>& change)
{
    // Works on the live state without comparing, so callers that want silence for an equal value
    // must check first, as the setters below do.
    change(m_state);
    emit stateChanged();
}

void AnnotationDocument::setSelectedAnnotationID(const std::optional<QUuid>& id)
{
    if (m_selectedAnnotationID == id)
        return;
    m_selectedAnnotationID = id;
    emit selectedAnnotationIDChanged();
}

void AnnotationDocument::setHoveredAnnotationID(const std::optional<QUuid>& id)
{
    if (m_hoveredAnnotationID == id)
        return;
    m_hoveredAnnotationID = id;
    emit hoveredAnnotationIDChanged();
}

void AnnotationDocument::setFocusedCommentPinID(const std::optional<QUuid>& id)
{
    if (m_focusedCommentPinID == id)
        return;
    m_focusedCommentPinID = id;
    emit focusedCommentPinIDChanged();
}

void AnnotationDocument::setNumberingOptions(const NumberingOptions& options)
{
    if (m_state.numberingOptions == options)
        return;
    // The snapshot must be taken before the change; pushed afterwards, it would equal the current
    // state and undo would show no effect.
    pushUndoSnapshot(m_state);
    modifyState([&](AnnotationDocumentState& s) { s.numberingOptions = options; });
}

void AnnotationDocument::setCropRect(const std::optional<Rect>& rect)
{
    if (m_state.cropRect == rect)
        return;
    pushUndoSnapshot(m_state);
    modifyState([&](AnnotationDocumentState& s) { s.cropRect = rect; });
}

void AnnotationDocument::setCanvasExpansion(const CanvasExpansion& expansion)
{
    setCanvasExpansion(expansion, true);
}

void AnnotationDocument::setCanvasExpansion(const CanvasExpansion& expansion, bool recordUndo)
{
    if (m_state.canvasExpansion == expansion)
        return;
    // Without a recorded step, the caller can still make the change undoable by passing the
    // earlier state to commitSnapshotBeforeLiveDrag().
    if (recordUndo)
        pushUndoSnapshot(m_state);
    modifyState([&](AnnotationDocumentState& s) { s.canvasExpansion = expansion; });
}

void AnnotationDocument::addAnnotation(const AnnotationItem& item, bool select)
{
    pushUndoSnapshot(m_state);
    modifyState([&](AnnotationDocumentState& s) { s.annotations.append(item); });
    // Selected only after the append, so handlers of the selection signal find the item in the
    // document.
    if (select)
        setSelectedAnnotationID(item.id);
    if (item.isNumberedPin() && m_state.numberingOptions.includeComments)
        setFocusedCommentPinID(item.id);
}

void AnnotationDocument::updateAnnotation(const AnnotationItem& item, bool recordUndo)
{
    const qsizetype index = indexOf(item.id);
    // An unknown id or an equal item leaves early, which avoids an undo step that changes nothing
    // and keeps the redo stack.
    if (index < 0 || m_state.annotations.at(index) == item)
        return;
    if (recordUndo)
        pushUndoSnapshot(m_state);
    modifyState([&](AnnotationDocumentState& s) { s.annotations[index] = item; });
}

void AnnotationDocument::removeAnnotation(const QUuid& id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    pushUndoSnapshot(m_state);
    modifyState([&](AnnotationDocumentState& s) { s.annotations.removeAt(index); });
    // Selection and focus are cleared after the removal, so their handlers already see the list
    // without the item.
    if (m_selectedAnnotationID == id)
        setSelectedAnnotationID(std::nullopt);
    if (m_focusedCommentPinID == id)
        setFocusedCommentPinID(std::nullopt);
}

void AnnotationDocument::removeSelectedAnnotation()
{
    if (m_selectedAnnotationID)
        removeAnnotation(*m_selectedAnnotationID);
}

void AnnotationDocument::performAtomicChange(const std::function<void(AnnotationDocumentState&)>& change)
{
    // The change runs on a copy, so the live state stays untouched until the result is known to
    // differ. However many fields it edits, there is one undo step and one stateChanged.
    AnnotationDocumentState copy = m_state;
    change(copy);
    if (copy == m_state)
        return;
    pushUndoSnapshot(m_state);
    setState(copy);
}

void AnnotationDocument::commitSnapshotBeforeLiveDrag(const AnnotationDocumentState& stateBeforeDrag)
{
    // Called once the drag has already altered the state. If it went from A through B to C, this
    // pushes A: undo returns to A, and redo then leads to C. A drag that ends where it began
    // records nothing.
    if (stateBeforeDrag == m_state)
        return;
    pushUndoSnapshot(stateBeforeDrag);
}

void AnnotationDocument::clearAllAnnotations()
{
    if (m_state.annotations.isEmpty() && !m_state.cropRect && m_state.canvasExpansion.isEmpty())
        return;
    pushUndoSnapshot(m_state);
    // All three resets share one modification, so a single undo brings back the annotations, crop
    // and margins together.
    modifyState([](AnnotationDocumentState& s) {
        s.annotations.clear();
        s.cropRect.reset();
        s.canvasExpansion = CanvasExpansion::zero();
    });
    setSelectedAnnotationID(std::nullopt);
    setFocusedCommentPinID(std::nullopt);
}

void AnnotationDocument::undo()
{
    if (m_undoStack.isEmpty())
        return;
    // Both stacks are updated and announced before the state is, so handlers of the stack signals
    // still read the state being undone.
    const AnnotationDocumentState restored = m_undoStack.takeLast();
    emit undoStackChanged();
    QList<AnnotationDocumentState> redo = m_redoStack;
    redo.append(m_state);
    setRedoStack(std::move(redo));
    setState(restored);
    // The restored state may predate the selected item, as when its addition is undone; the
    // selection is then dropped.
    if (m_selectedAnnotationID && indexOf(*m_selectedAnnotationID) < 0)
        setSelectedAnnotationID(std::nullopt);
}

void AnnotationDocument::redo()
{
    if (m_redoStack.isEmpty())
        return;
    const AnnotationDocumentState restored = m_redoStack.takeLast();
    emit redoStackChanged();
    // No trimming here: every state on the redo stack came off the undo stack.
    m_undoStack.append(m_state);
    emit undoStackChanged();
    setState(restored);
}

void AnnotationDocument::pushUndoSnapshot(const AnnotationDocumentState& snapshot)
{
    // A copy shares the state's storage, so a snapshot costs no deep copy.
    m_undoStack.append(snapshot);
    // The 101st snapshot drops the oldest one, so the earliest edits can no longer be undone.
    if (m_undoStack.size() > maxUndoDepth)
        m_undoStack.removeFirst();
    emit undoStackChanged();
    // A new edit starts another branch of history, so states undone earlier can no longer be
    // redone.
    setRedoStack({});
}

void AnnotationDocument::setRedoStack(QList<AnnotationDocumentState> stack)
{
    // Repeated edits clear an already empty stack each time; leaving here spares listeners a
    // needless redoStackChanged.
    if (m_redoStack.isEmpty() && stack.isEmpty())
        return;
    m_redoStack = std::move(stack);
    emit redoStackChanged();
}

qsizetype AnnotationDocument::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < m_state.annotations.size(); ++i)
        if (m_state.annotations.at(i).id == id)
            return i;
    // Callers test for a negative result before using it as an index.
    return -1;
}

std::optional<AnnotationItem> AnnotationDocument::selectedAnnotation() const
{
    if (!m_selectedAnnotationID)
        return std::nullopt;
    for (const AnnotationItem& item : m_state.annotations)
        if (item.id == *m_selectedAnnotationID)
            return item;
    return std::nullopt;
}

} // namespace quillora
