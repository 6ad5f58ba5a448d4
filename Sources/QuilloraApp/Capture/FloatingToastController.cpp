/*
 * Shows one short message at a time in a capsule-shaped panel, and takes it down when its time is
 * up. show first removes the previous toast, then has FloatingToastLayout work out the size and
 * place, and leaves a paint hook and a scheduled dismissal behind. The hook measures the message
 * again with the same font, scale and icon size as the layout, so a change to one must be made in
 * the other.
 */
#include "Capture/FloatingToastController.h"

#include "Capture/PaintedPanel.h"
#include "Platform/CompositorDetector.h"
#include "Platform/DisplaySource.h"
#include "Platform/FloatingPanel.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolImage.h"
#include "Widgets/ViewColors.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillora {

namespace {

QFont messageFont(double uiScale)
{
    return quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, uiScale);
}

} // namespace

// At scale 1 without a swatch, text of 200 by 18 gives 14 + 16 + 8 + 200 + 14 = 252 wide and 18 +
// 18 = 36 high. A swatch stays 14 wide at any scale, while the symbol grows with it.
QSizeF FloatingToastLayout::fittingSize(const QString& message, bool hasSwatch, double uiScale)
{
    const QSizeF text = Fonts::measureLine(message, messageFont(uiScale));
    const double icon = hasSwatch ? 14 : 16 * uiScale;
    const double width = 14 + icon + 8 + text.width() + 14;
    const double height = std::max(text.height(), icon) + 18;
    // The 420 by 48 points a message fits in grow with the interface scale above 1, as its text does.
    const double grown = std::max(uiScale, 1.0);
    return QSizeF(std::min(width, 420.0 * grown), std::min(height, 48.0 * grown));
}

// Rounds up, adds 8 to the width and applies the minimum size: 252 by 36 becomes 260 by 38. In an
// area from x 0 to 1920 it is centred at x 830.
Rect FloatingToastLayout::panelRect(const Rect& area, QSizeF fitting)
{
    const double width = std::max(std::ceil(fitting.width()) + 8, 180.0);
    const double height = std::max(std::ceil(fitting.height()), 38.0);
    return Rect(area.midX() - width / 2, area.minY() + 46, width, height);
}

FloatingToastController::FloatingToastController(DisplaySource& displays, Scheduler& scheduler,
                                                 const CompositorDetector& compositor, std::function<double()> uiScale)
    : m_displays(displays)
    , m_scheduler(scheduler)
    , m_compositor(compositor)
    , m_uiScale(std::move(uiScale))
{
}

FloatingToastController::~FloatingToastController()
{
    dismiss();
}

QWidget* FloatingToastController::panel() const
{
    return m_panel.data();
}

std::optional<std::uint32_t> FloatingToastController::activeWindowID() const
{
    return FloatingPanel::windowNumber(m_panel.data());
}

void FloatingToastController::dismiss()
{
    // Cancelled along with the panel, so that an old timer cannot close a toast shown later.
    m_scheduler.cancel(m_dismissTask);
    m_dismissTask = Scheduler::noTask;
    PaintedPanel::discard(m_panel);
}

void FloatingToastController::show(const QString& message, std::optional<QColor> swatchColor, double duration,
                                   ToastKind kind)
{
    dismiss();
    m_message = message;
    m_swatch = swatchColor;
    m_kind = kind;
    // Read once for both layout and painting; a changed setting takes effect with the next toast.
    const double scale = m_uiScale ? m_uiScale() : 1.0;
    const std::vector<DisplayInfo> displays = m_displays.displays();
    const Rect area = Displays::panelArea(displays, m_displays.mouseLocation());
    const QSizeF fitting = FloatingToastLayout::fittingSize(message, swatchColor.has_value(), scale);
    const Rect rect = FloatingToastLayout::panelRect(area, fitting);
    const QRect geometry = Displays::globalToLogical(displays, rect);

    PaintedPanel::Hooks hooks;
    // Everything is captured by value, since painting happens after show has returned.
    hooks.paint = [message, swatchColor, kind, scale, size = geometry.size()](QPainter& p) {
        // Inset by half a pixel so that the border, 1 wide and centred on its path, stays inside
        // the panel.
        const QRectF capsule = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = capsule.height() / 2;
        const QColor fill = ViewColors::scrim(0.94);
        const QColor border = QuilloraTheme::withOpacity(
            kind == ToastKind::success ? QuilloraTheme::accentColor() : ToastKinds::colour(kind), 0.55);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(capsule, radius, radius);
        const QFont font = messageFont(scale);
        const QSizeF text = Fonts::measureLine(message, font);
        const double icon = swatchColor ? 14 : 16 * scale;
        // The 28 are the margins of 14 on both sides. For a panel 260 wide with text of 200, the
        // content is 16 + 8 + 200 = 224 and starts at x 18.
        const double contentWidth = std::min(icon + 8 + text.width(), capsule.width() - 28);
        double x = (size.width() - contentWidth) / 2;
        const double midY = size.height() / 2.0;
        if (swatchColor) {
            p.setBrush(*swatchColor);
            QPen rim(ViewColors::onScrim(0.85), 1.2);
            p.setPen(rim);
            p.drawEllipse(QRectF(x, midY - 7, 14, 14));
        } else {
            p.drawPixmap(QPointF(x, midY - icon / 2),
                         SymbolImage::pixmap(ToastKinds::symbolName(kind), icon, ToastKinds::colour(kind)));
        }
        x += icon + 8;
        p.setFont(font);
        p.setPen(ViewColors::onScrim());
        // Following the same numbers, the text starts at 42 and has 260 - 42 - 14 = 204 to fill,
        // so it is not shortened. A message cut by the width limit ends in an ellipsis.
        const QRectF textRect(x, 0, size.width() - x - 14, size.height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(font).elidedText(message, Qt::ElideRight, textRect.width()));
    };
    // Beyond the window manager, like the overlay, so that it can stay above the overlay's panels.
    auto* panel = new PaintedPanel(std::move(hooks), true, true, m_compositor.isCompositing());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, geometry.width(), geometry.height()), geometry.height() / 2.0,
                         geometry.height() / 2.0);
    panel->place(geometry, shape, PaintedPanel::windowShadow());
    panel->show();
    m_panel = panel;
    QPointer<FloatingToastController> self(this);
    // The duration is in seconds, rounded to whole milliseconds: 2.5 becomes 2500.
    m_dismissTask = m_scheduler.schedule(std::chrono::milliseconds(std::llround(duration * 1000)), this, [self] {
        if (self) {
            // The task is already running, so its handle is cleared first and dismiss does not try
            // to cancel it.
            self->m_dismissTask = Scheduler::noTask;
            self->dismiss();
        }
    });
}

} // namespace quillora
