#pragma once

#include <QListView>

#include <functional>
#include <optional>

class QMimeData;

namespace quillora {

// The tray's horizontal card row. Only visible cards are painted; a drag asks `dragData` for
// its payload at the moment it begins.
class TrayListView final : public QListView {
    Q_OBJECT
public:
    explicit TrayListView(QWidget* parent = nullptr);

    void setDragData(std::function<QMimeData*(int row)> dragData) { m_dragData = std::move(dragData); }

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void dragOut(const QModelIndex& index);

    std::function<QMimeData*(int row)> m_dragData;
    // Where the left button went down on a card, until the press ends or becomes a drag.
    std::optional<QPoint> m_pressAt;
    // The press became a drag: its release is no click on the card.
    bool m_dragged = false;
};

} // namespace quillora
