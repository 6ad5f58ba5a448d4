#pragma once

#include "Editor/Controls/RefreshPass.h"
#include "Preferences/LookEvents.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quillora {

class GradientButton;

class AnnotationDocument;
class CommentRowView;
class CommentTextEdit;
class CommentsSidebarFooter;
class EditorSession;

// The comments column beside the canvas: one row per numbered pin, kept per pin id and updated
// in place (typing never rebuilds the row being typed in), Return and Tab moving between
// comments, the keyboard focus following the document's comment focus, reordering by buttons
// and drag and drop, and the copy footer. Holds only focus and drag state.
class CommentsSidebarView final : public QWidget, public LookFollower {
    Q_OBJECT
public:
    explicit CommentsSidebarView(EditorSession& session, QWidget* parent = nullptr);
    ~CommentsSidebarView() override;

    // The row of a pin, or null.
    CommentRowView* row(const QUuid& pinID) const { return m_rows.value(pinID); }
    // Rows in list order.
    QList<CommentRowView*> rows() const;
    const std::optional<QUuid>& focusedPinID() const { return m_focusedPinID; }
    const std::optional<QUuid>& draggedPinID() const { return m_draggedPinID; }
    const std::optional<QUuid>& dropTargetPinID() const { return m_dropTargetPinID; }
    CommentsSidebarFooter* footer() const { return m_footer; }
    QScrollArea* scrollArea() const { return m_scroll; }

    // The row actions, as the rows call them.
    void advanceAfterEnter(const QUuid& from);
    void cycleFocus(const QUuid& from, bool reverse);
    void moveUp(const QUuid& pinID);
    void moveDown(const QUuid& pinID);
    void deletePin(const QUuid& pinID);
    void beginDrag(const QUuid& pinID);
    // A drop of text on the pin's row; false when refused. Clears the drag state either way.
    bool drop(const QString& payload, const QUuid& targetPinID);

    void applyLook() override;

public slots:
    // Brings rows, header and footer up to date with the document, in place.
    void refresh();

private:
    void attachDocument();
    void refreshRows();
    CommentRowView* makeRow(const QUuid& pinID);
    void setFocusedPin(const std::optional<QUuid>& pinID);
    void focusFromDocument(const QUuid& pinID);
    void keepCaretInView(const CommentTextEdit& edit);
    void setDropTarget(const std::optional<QUuid>& pinID);
    void refreshHeader();
    std::optional<std::int64_t> indexOf(const QUuid& pinID) const;

    EditorSession& m_session;
    AnnotationDocument* m_document = nullptr;
    QList<QMetaObject::Connection> m_documentConnections;
    std::optional<QUuid> m_focusedPinID;
    std::optional<QUuid> m_draggedPinID;
    std::optional<QUuid> m_dropTargetPinID;

    QLabel* m_title = nullptr;
    QToolButton* m_eye = nullptr;
    QLabel* m_offBadge = nullptr;
    QStackedWidget* m_body = nullptr;
    QScrollArea* m_emptyScroll = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_emptySubtitle = nullptr;
    GradientButton* m_selectPinTool = nullptr;
    QPointer<QPropertyAnimation> m_focusScroll;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_list = nullptr;
    CommentsSidebarFooter* m_footer = nullptr;
    QHash<QUuid, CommentRowView*> m_rows;
    QList<QUuid> m_order;
    RefreshPass m_refreshPass;
};

} // namespace quillora
