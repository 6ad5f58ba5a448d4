#pragma once

#include <QListView>

#include <functional>
#include <optional>

class QMimeData;

namespace quillora {

// The tray's horizontal card row. Only visible cards are painted; a card pressed and dragged
// starts a drag that asks `dragData` for its payload at the moment it begins. The row selects
// nothing, and a list view starts drags only of selected items, so the row starts its own.
class TrayListView final : public QListView {
    Q_OBJECT
public:
    explicit TrayListView(QWidget* parent = nullptr);

    void setDragData(std::function<QMimeData*(int row)> dragData) { m_dragData = std::move(dragData); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void dragOut(int row);

    std::function<QMimeData*(int row)> m_dragData;
    // Where the left button went down on a card, until it is released or the drag begins.
    std::optional<QPoint> m_pressAt;
};

} // namespace quillora
