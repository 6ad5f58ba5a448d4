#pragma once

#include <QWidget>

namespace quillora {

// The dashed border around a scrolling capture's region: the panel holding it is 4 larger than
// the region on every side, so the line (2.2 wide, its centre 2 inside the panel's edge) never
// enters the captured pixels. Clicks pass through.
class ScrollBorderView final : public QWidget {
public:
    explicit ScrollBorderView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillora
