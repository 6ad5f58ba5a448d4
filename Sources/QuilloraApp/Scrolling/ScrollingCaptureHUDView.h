#pragma once

#include "Preferences/LookEvents.h"
#include "Scrolling/ScrollingHUDLayout.h"

#include <QRegion>
#include <QWidget>

#include <functional>

namespace quillora {

class ScrollingHUDState;

// The heads-up panel's content: status, live preview, size, Done and the Pause/Auto (or
// Auto-Scroll) and Cancel buttons, drawn over the layout and redrawn when the state changes.
// Its size hint is the layout's size, which the panel takes. While it is shown it takes the
// program's theme, language and interface scale (read from `uiScale` on each look change) as they
// change.
class ScrollingCaptureHUDView final : public QWidget, public LookFollower {
public:
    ScrollingCaptureHUDView(ScrollingHUDState& state, std::function<double()> uiScale, QWidget* parent = nullptr);

    std::function<void()> onDone;
    std::function<void()> onTogglePause;
    std::function<void()> onEnableAutoScroll;
    std::function<void()> onCancel;

    static constexpr double cornerRadius = 14;

    const ScrollingHUDLayout& layout() const { return m_layout; }
    // The panel's rounded shape as a region, for a mask where no compositor runs.
    QRegion roundedOutline() const;
    QSize sizeHint() const override;
    void applyLook() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Control { none, done, toggle, cancel };
    Control controlAt(const QPointF& point) const;
    void relayout();

    ScrollingHUDState& m_state;
    std::function<double()> m_readUiScale;
    double m_uiScale;
    ScrollingHUDLayout m_layout;
    Control m_pressed = Control::none;
};

} // namespace quillora
