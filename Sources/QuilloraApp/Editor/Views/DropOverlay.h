#pragma once

#include <QWidget>

namespace quillora {

// The dashed "drop to open" panel over the canvas area while an image is dragged over the window.
class DropOverlay final : public QWidget {
    Q_OBJECT

public:
    explicit DropOverlay(QWidget* parent = nullptr);
    // Inset 18 points from every edge of the parent.
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillora
