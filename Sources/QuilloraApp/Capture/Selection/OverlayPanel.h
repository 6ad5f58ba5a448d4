#pragma once

#include "Capture/Selection/SelectionOverlayView.h"
#include "Platform/DisplayInfo.h"

#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillora {

// One screen's selection panel: a borderless override-redirect window over the whole screen
// that feeds its view the pointer and keys (by key position) and paints it.
class OverlayPanel final : public QWidget {
    Q_OBJECT

public:
    OverlayPanel(const DisplayInfo& display, std::unique_ptr<SelectionOverlayView> view, bool compositing);

    const DisplayInfo& display() const { return m_display; }
    bool isCompositing() const { return m_compositing; }
    // A panel is kept between selections (its window and backing store are costly at 5K):
    // each selection gives it a fresh view.
    void setView(std::unique_ptr<SelectionOverlayView> view);
    // Makes the window (not shown) and its backing store, and paints the view into the store once:
    // its pages, the fonts and the bar's texts are then ready for the first selection.
    void prepare();
    // Lets go of the view (and its snapshot, whose grab buffer is reused) once the current
    // event has been handled: the view may be the one calling.
    void releaseView();
    SelectionOverlayView& view() { return *m_view; }
    bool hasView() const { return m_view != nullptr; }
    // Called once, after the first paint.
    void setOnFirstPaint(std::function<void()> callback) { m_onFirstPaint = std::move(callback); }
    // Called when the pointer enters the panel and on a press in it: the panel under the pointer
    // is the one the keys belong to.
    void setOnPointerArrived(std::function<void(OverlayPanel&)> callback) { m_onPointerArrived = std::move(callback); }
    // Takes the keyboard; false while another client holds it.
    bool grabKeyboardNow();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Repaints what the pointer moved: the moving parts where they were and where they are.
    void repaintMoved();

    DisplayInfo m_display;
    std::unique_ptr<SelectionOverlayView> m_view;
    bool m_compositing;
    // Where the moving parts were last drawn, or are about to be.
    QRegion m_moving;
    std::function<void()> m_onFirstPaint;
    std::function<void(OverlayPanel&)> m_onPointerArrived;
};

} // namespace quillora
