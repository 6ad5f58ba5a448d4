#pragma once

#include "Models/AnnotationDocumentState.h"
#include "Models/AnnotationItem.h"
#include "Models/CanvasExpansion.h"
#include "Models/NumberedPinEntry.h"
#include "Models/NumberingOptions.h"
#include "Support/Rect.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

namespace quillora {

// The editing object over one capture's state: selection, hover and comment focus, and undo and
// redo stacks of whole states. Main thread only. Assigning a value equal to the current one
// stores nothing and notifies nobody; an in-place change of the state always notifies.
class AnnotationDocument final : public QObject {
    Q_OBJECT
    Q_PROPERTY(quillora::AnnotationDocumentState state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(std::optional<QUuid> selectedAnnotationID READ selectedAnnotationID WRITE setSelectedAnnotationID NOTIFY
                   selectedAnnotationIDChanged)
    Q_PROPERTY(std::optional<QUuid> hoveredAnnotationID READ hoveredAnnotationID WRITE setHoveredAnnotationID NOTIFY
                   hoveredAnnotationIDChanged)
    Q_PROPERTY(std::optional<QUuid> focusedCommentPinID READ focusedCommentPinID WRITE setFocusedCommentPinID NOTIFY
                   focusedCommentPinIDChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoStackChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY redoStackChanged)

public:
    // The most states the undo stack keeps.
    static constexpr int maxUndoDepth = 100;

    explicit AnnotationDocument(AnnotationDocumentState state = AnnotationDocumentState(), QObject* parent = nullptr);

    // The whole state; setting or changing it records no undo step.
    const AnnotationDocumentState& state() const { return m_state; }
    void setState(const AnnotationDocumentState& state);
    // Changes the state in place and always notifies.
    void modifyState(const std::function<void(AnnotationDocumentState&)>& change);

    // Plain properties, not matched against the annotations: an id naming no item acts as none.
    std::optional<QUuid> selectedAnnotationID() const { return m_selectedAnnotationID; }
    void setSelectedAnnotationID(const std::optional<QUuid>& id);
    std::optional<QUuid> hoveredAnnotationID() const { return m_hoveredAnnotationID; }
    void setHoveredAnnotationID(const std::optional<QUuid>& id);
    std::optional<QUuid> focusedCommentPinID() const { return m_focusedCommentPinID; }
    void setFocusedCommentPinID(const std::optional<QUuid>& id);

    const QList<AnnotationItem>& annotations() const { return m_state.annotations; }
    // The item the selection names, when it is still in the document.
    std::optional<AnnotationItem> selectedAnnotation() const;

    // Pass-throughs to the state; each setter records one step when the value changes.
    const NumberingOptions& numberingOptions() const { return m_state.numberingOptions; }
    void setNumberingOptions(const NumberingOptions& options);
    const std::optional<Rect>& cropRect() const { return m_state.cropRect; }
    void setCropRect(const std::optional<Rect>& rect);
    const CanvasExpansion& canvasExpansion() const { return m_state.canvasExpansion; }
    void setCanvasExpansion(const CanvasExpansion& expansion);
    // Stores the expansion; records a step only when it changes and recordUndo is true.
    void setCanvasExpansion(const CanvasExpansion& expansion, bool recordUndo);

    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    // The next undo would bring back exactly this state.
    bool undoRestores(const AnnotationDocumentState& state) const
    {
        return !m_undoStack.isEmpty() && m_undoStack.last() == state;
    }

    // Appends the item (one step); selects it when asked, and focuses its comment when it is a
    // pin and the options include comments.
    void addAnnotation(const AnnotationItem& item, bool select);
    // Replaces the first annotation with the item's id; nothing when there is none or it is equal.
    void updateAnnotation(const AnnotationItem& item, bool recordUndo);
    // Removes the first annotation with the id and clears selection and focus naming it.
    void removeAnnotation(const QUuid& id);
    void removeSelectedAnnotation();
    // Runs the change on a copy; when the copy differs, records one step and takes it.
    void performAtomicChange(const std::function<void(AnnotationDocumentState&)>& change);
    // Makes a live drag one step: records the state saved when it began, if anything changed.
    void commitSnapshotBeforeLiveDrag(const AnnotationDocumentState& stateBeforeDrag);
    // Removes every annotation, the crop and the margins (one step); nothing when there are none.
    void clearAllAnnotations();
    void undo();
    void redo();

    // One entry per numbered pin, in annotation order, labelled by the numbering options.
    QList<NumberedPinEntry> numberedPins() const;
    // Some pin's comment is not empty once trimmed of white space and line breaks.
    bool hasNonEmptyComments() const;
    // Comments are included and some pin has one.
    bool effectiveHasComments() const;
    // The label of the pin with that id, or none.
    std::optional<QString> label(const QUuid& pinID) const;
    // Sets a pin's comment; records a step only when the old or the new comment is empty.
    void updatePinComment(const QUuid& id, const QString& comment);
    // Moves the pin at index from (in pin order) to the insertion index to, taken before the move.
    void reorderPins(std::int64_t from, std::int64_t to);

signals:
    void stateChanged();
    void selectedAnnotationIDChanged();
    void hoveredAnnotationIDChanged();
    void focusedCommentPinIDChanged();
    void undoStackChanged();
    void redoStackChanged();

private:
    void pushUndoSnapshot(const AnnotationDocumentState& snapshot);
    void setRedoStack(QList<AnnotationDocumentState> stack);
    qsizetype indexOf(const QUuid& id) const;

    AnnotationDocumentState m_state;
    std::optional<QUuid> m_selectedAnnotationID;
    std::optional<QUuid> m_hoveredAnnotationID;
    std::optional<QUuid> m_focusedCommentPinID;
    QList<AnnotationDocumentState> m_undoStack;
    QList<AnnotationDocumentState> m_redoStack;
};

} // namespace quillora
