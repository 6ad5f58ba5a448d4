#pragma once

#include "Models/NumberedPinEntry.h"
#include "Models/PinBadgeShape.h"

#include <QColor>
#include <QFrame>
#include <QPen>
#include <QPoint>
#include <QPointer>

#include <optional>

class QGraphicsOpacityEffect;
class QToolButton;
class QLabel;
class QVariantAnimation;

namespace quillora {

class CommentTextEdit;
class PinBadgeView;

// What one comment row shows; the sidebar builds it from the document on every change.
struct CommentRowState {
    NumberedPinEntry pin;
    std::int64_t totalCount = 0;
    PinBadgeShape badgeShape = PinBadgeShape::circle;
    bool isHovered = false;
    bool isSelected = false;
    bool isDropTarget = false;
    double uiScale = 1;
    friend bool operator==(const CommentRowState&, const CommentRowState&) = default;
};

// One pin of the comments sidebar: its badge beside a growing comment field, with move and
// delete controls while hovered or selected. Updated in place, so typing keeps the same field,
// focus and cursor. Reports every action through signals; it changes nothing itself.
class CommentRowView final : public QFrame {
    Q_OBJECT
public:
    explicit CommentRowView(QWidget* parent = nullptr);

    void setState(const CommentRowState& state);
    const CommentRowState& state() const { return *m_state; }
    CommentTextEdit* commentEdit() const { return m_edit; }
    bool controlsShown() const;
    // The change of fill, border and controls running now, or none.
    QVariantAnimation* highlightAnimation() const;
    // Forgets the shown state, so the next setState redoes every text (after a language change).
    void invalidate() { m_state.reset(); }

signals:
    void hoverChanged(bool inside);
    void selectRequested();
    void textEdited(const QString& text);
    void undoPassedOn(bool redo);
    void fieldFocused();
    void submitted();
    void tabCycled(bool reverse);
    void moveUpRequested();
    void moveDownRequested();
    void deleteRequested();
    void dragStarted();
    void dragEntered();
    void dragLeft();
    // Text dropped on this row; the sidebar decides whether it was a pin.
    void dropped(const QString& text);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startDrag();
    // Fill and border the state gives, in the theme's colours of now.
    QColor restingFill() const;
    QPen restingBorder() const;
    // What is painted now: the resting look, or the way to it while the highlight changes.
    QColor paintedFill() const;
    QPen paintedBorder() const;
    void animateHighlight(bool highlighted);
    void settleHighlight();

    std::optional<CommentRowState> m_state;
    PinBadgeView* m_badge = nullptr;
    CommentTextEdit* m_edit = nullptr;
    QWidget* m_controls = nullptr;
    QLabel* m_grip = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QToolButton* m_delete = nullptr;
    QPoint m_pressPos;
    bool m_pressed = false;
    // While the highlight changes: the fill and border it changes from, and how far it has come.
    QPointer<QVariantAnimation> m_highlight;
    QPointer<QGraphicsOpacityEffect> m_controlsFade;
    QColor m_fromFill;
    QColor m_fromBorder;
    double m_fromBorderWidth = 1;
    double m_progress = 1;
};

} // namespace quillora
