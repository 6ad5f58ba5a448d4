#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QPainterPath;

namespace quillora {

// A floating panel whose whole face is painted by its controller, which also gets the pointer.
// Without a compositor the panel is cut to its shape instead of being translucent.
class PaintedPanel final : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        std::function<void(QPainter&)> paint;
        std::function<void(QPointF)> press;
        std::function<void(QPointF)> move;
        std::function<void(QPointF)> release;
        std::function<void(bool inside)> hover;
        // The help text of the part under the pointer, if any.
        std::function<QString(QPointF)> toolTip;
    };

    PaintedPanel(Hooks hooks, bool overrideRedirect, bool transparentForInput, bool compositing);
    // The rounded outline; used as the window's shape without a compositor.
    void setShape(const QPainterPath& shape);
    // Takes a panel off the screen and lets it go; the pointer is left empty.
    static void discard(QPointer<PaintedPanel>& panel);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Hooks m_hooks;
    bool m_compositing;
};

} // namespace quillora
