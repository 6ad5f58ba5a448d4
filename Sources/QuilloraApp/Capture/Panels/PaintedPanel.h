#pragma once

#include "Preferences/LookEvents.h"
#include "Rendering/DropShadow.h"
#include "Theme/QuilloraTheme.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillora {

class DesktopWindows;

// A floating panel whose whole face is painted by its controller, which also gets the pointer.
// With a compositor the face is translucent and casts a soft shadow, for which the window
// reaches beyond the face; without one the window is the face, cut to its shape, with no shadow.
class PaintedPanel final : public QWidget, public LookFollower {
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
        // Plain Escape pressed while the panel has the keyboard, as on Wayland, where the
        // compositor focuses the panel and no program grabs the key for itself.
        std::function<void()> escape;
        // The look changed: the controller lays the face out again in it.
        std::function<void()> look;
    };

    // Hooks work in face coordinates: the face's top-left corner is (0, 0).
    // `desktop` places it where the compositor ignores a client's position; it outlives the panel.
    PaintedPanel(Hooks hooks, DesktopWindows& desktop, bool overrideRedirect, bool transparentForInput,
                 bool compositing);
    // Puts the face at `face` (logical screen pixels) with its rounded outline (face coordinates)
    // and the shadow it casts where a compositor runs.
    void place(const QRect& face, const QPainterPath& shape, const DropShadow& shadow);
    // Where the face lies, on the screen and in the window.
    QRect faceGeometry() const { return geometry().marginsRemoved(QMargins(m_margin, m_margin, m_margin, m_margin)); }
    QPoint faceOrigin() const { return QPoint(m_margin, m_margin); }
    // The soft shadow a floating panel casts on the desktop beneath it.
    static DropShadow windowShadow()
    {
        return DropShadow{
            QPointF(0, 4), 16,
            QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::canvasShade), 100 / 255.0)};
    }
    // Takes a panel off the screen and lets it go; the pointer is left empty.
    static void discard(QPointer<PaintedPanel>& panel);

    void applyLook() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointF facePoint(QPointF windowPoint) const { return windowPoint - QPointF(m_margin, m_margin); }

    Hooks m_hooks;
    DesktopWindows& m_desktop;
    bool m_compositing;
    QPainterPath m_shape;
    std::optional<DropShadow> m_shadow;
    // The room the shadow needs around the face, on every side.
    int m_margin = 0;
};

} // namespace quillora
