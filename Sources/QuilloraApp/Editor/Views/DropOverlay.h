#pragma once

#include <QWidget>

namespace quillora {

// The dashed "drop to open" panel over the canvas area while an image is dragged over the window.
class DropOverlay final : public QWidget {
    Q_OBJECT

public:
    explicit DropOverlay(QWidget* parent = nullptr);

    // The interface scale its symbol and text are drawn at.
    void setUiScale(double scale);
    // Inset 18 points from every edge of the parent.
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_uiScale = 1;
};

} // namespace quillora
