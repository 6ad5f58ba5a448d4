#pragma once

#include <QListView>

#include <functional>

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
    void wheelEvent(QWheelEvent* event) override;

private:
    std::function<QMimeData*(int row)> m_dragData;
};

} // namespace quillora
